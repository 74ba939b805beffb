#include <algorithm>
#include <initializer_list>

#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {
namespace {

bool LooksLikeEmail(const QString& text) {
  const qsizetype at = text.indexOf(u'@');
  return at > 0 && text.indexOf(u'.', at) > at + 1 && !text.endsWith(u'.') &&
         !text.contains(u' ');
}

}  // namespace

bool ShellController::ClaimInstance() {
  if (!claimed_) claimed_ = guard_.TryClaim();
  return claimed_;
}

ShellController::StartResult ShellController::StartUp() {
  if (!ClaimInstance()) return StartResult::SecondInstance;
  host_->ShowSplash();
  if (store_.Read(kKeyQuickHelpShown, kDefaultQuickHelpShown).isEmpty()) host_->ShowQuickHelp();
  host_->SetCaption(kMainCaption);
  RestoreGeometry();
  LayoutPass();
  bool maximized = false;
  ConvertFlag(store_.Read(kKeyMaximized, kDefaultMaximized), &maximized);
  if (maximized) host_->ShowMaximized();
  GetSettings();
  return StartResult::Ready;
}

void ShellController::QuickHelpLoaded() {
  if (store_.Read(kKeyQuickHelpShown, kDefaultQuickHelpShown).isEmpty())
    store_.Write(kKeyQuickHelpShown, QStringLiteral("1"));
}

void ShellController::RestoreGeometry() {
  TwipRect window = host_->OuterGeometry();
  ConvertNumber(store_.Read(kKeyWidth, kDefaultWidth), &window.width);
  ConvertNumber(store_.Read(kKeyHeight, kDefaultHeight), &window.height);
  const double screen_width = host_->ScreenWidth();
  const double screen_height = host_->ScreenHeight();
  ConvertNumber(store_.Read(kKeyTop, NumberText(screen_height / 2 - window.height / 2)),
                &window.top);
  ConvertNumber(store_.Read(kKeyLeft, NumberText(screen_width / 2 - window.width / 2)),
                &window.left);
  if (window.top < 0 || window.top > screen_height) window.top = screen_height / 2;
  if (window.left < 0 || window.left > screen_width) window.left = screen_width / 2;
  host_->SetOuterGeometry(window);
}

void ShellController::GetSettings() {
  host_->SetTrayToolTip(kTrayToolTip);
  host_->SetTrayVisible(false);
  panes_.browser_visible = false;
  panes_.splitter_bar.left = -1;
  panes_.splitter_bar.top = -1;
  page_.address = store_.Read(kKeyAddress, kDefaultAddress);
  settings_ = LoadUserSettings(store_);
  view_menu_.vert_checked = false;
  if (settings_.preview_on) TogglePreview();
  // Showing the browser splits the window, which then shows the elements too.
  const auto shown = [this](std::initializer_list<ViewMode> views) {
    return std::find(views.begin(), views.end(), settings_.view) != views.end();
  };
  if (shown({ViewMode::BrowserOnly, ViewMode::Horizontal, ViewMode::Vertical})) ToggleBrowser();
  if (shown({ViewMode::ElementsOnly, ViewMode::Horizontal, ViewMode::Vertical})) ToggleElements();
  host_->ShowAddress(page_.address);
  // Asked once: an address left empty (Cancel) is an answer too, and the
  // setup window can give one later.
  const QString never_asked = QStringLiteral("\x01never asked");
  if (store_.Read(kKeyEmail, never_asked) == never_asked) AskFirstEmail();

  const QString font_name = store_.Read(kKeyFont, host_->ListFontName());
  double font_size = host_->ListFontSize();
  ConvertNumber(store_.Read(kKeyFontSize, NumberText(font_size)), &font_size);
  host_->SetListFont(font_name, font_size);
  LayoutPass();
  emit MenusChanged();
}

// Cancel (or an empty answer) means no address: the anonymous FTP password
// stays empty. An unusable answer is refused with the reason and offered
// again for correction.
void ShellController::AskFirstEmail() {
  QString answer = prompter_.Input(kEmailPrompt, QStringLiteral("Email"));
  while (!answer.isEmpty() && !LooksLikeEmail(answer)) {
    prompter_.Information(kEmailRefused.arg(answer));
    answer = prompter_.Input(kEmailPrompt, QStringLiteral("Email"), answer);
  }
  if (setup_hook_ != nullptr) setup_hook_->CreateHidden(answer);
  store_.Write(kKeyEmail, answer);
  settings_.email = answer;
}

}  // namespace kelvane
