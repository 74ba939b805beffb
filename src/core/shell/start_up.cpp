/*
 * Starts the main window once the single-instance claim holds: it places the window, lays it out,
 * optionally maximises it and loads the stored settings into the panes, views and menus.
 * StoredGeometry feeds RestoreGeometry, and GetSettings toggles views from the loaded mode. A
 * stored e-mail is asked for only on the first run, checked by LooksLikeEmail.
 */
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"
#include "core/shell/window_placement.h"

namespace kelvane {
namespace {

bool LooksLikeEmail(const QString& text) {
  const qsizetype at = text.indexOf(u'@');
  return at > 0 && text.indexOf(u'.', at) > at + 1 && !text.endsWith(u'.') &&
         !text.contains(u' ');
}

}  // namespace

bool ShellController::ClaimInstance() {
  // A failed claim is tried again on the next call; a success is kept.
  if (!claimed_) claimed_ = guard_.TryClaim();
  return claimed_;
}

ShellController::StartResult ShellController::StartUp() {
  // host_ is used without a check from here on, so SetHost must come first.
  if (!ClaimInstance()) return StartResult::SecondInstance;
  host_->ShowSplash();
  // The quick help keeps appearing until QuickHelpLoaded records that it has been shown.
  if (store_.Read(kKeyQuickHelpShown, kDefaultQuickHelpShown).isEmpty()) host_->ShowQuickHelp();
  host_->SetCaption(kMainCaption);
  RestoreGeometry();
  // This layout pass comes before maximising, so it works on the restored normal geometry.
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

// A stored geometry counts only whole: a part missing or unreadable leaves the
// placement to the first start's rule.
std::optional<TwipRect> ShellController::StoredGeometry() const {
  // The keys are read as left, top, width, height; the first unreadable one gives nullopt.
  TwipRect window;
  const std::pair<QLatin1String, double*> parts[] = {{kKeyLeft, &window.left},
                                                     {kKeyTop, &window.top},
                                                     {kKeyWidth, &window.width},
                                                     {kKeyHeight, &window.height}};
  for (const auto& [key, target] : parts)
    if (!ConvertNumber(store_.Read(key, QString()), target)) return std::nullopt;
  // A stored width or height of 0 or less also falls back to the first-start placement.
  if (window.width <= 0 || window.height <= 0) return std::nullopt;
  return window;
}

void ShellController::RestoreGeometry() {
  PlacementInput placement;
  placement.screen_areas = host_->ScreenAreas();
  placement.pointer = host_->PointerPosition();
  placement.stored = StoredGeometry();
  placement.frame = host_->FrameMargins();
  host_->SetOuterGeometry(PlaceWindow(placement));
}

void ShellController::GetSettings() {
  host_->SetTrayToolTip(kTrayToolTip);
  host_->SetTrayVisible(false);
  panes_.browser_visible = false;
  panes_.splitter_bar.left = -1;
  panes_.splitter_bar.top = -1;
  page_.address = store_.Read(kKeyAddress, kDefaultAddress);
  // This replaces the ElementsOnly view the constructor set with the stored one.
  settings_ = LoadUserSettings(store_);
  view_menu_.vert_checked = false;
  ConvertFlag(store_.Read(kKeyQueueShown, kDefaultQueueShown), &queue_shown_);
  ConvertNumber(store_.Read(kKeyQueueSplitter, kDefaultQueueSplitter),
                &panes_.queue_splitter.left);
  // preview_checked_ starts false, so the toggle flips it to true and writes true back into
  // preview_on.
  if (settings_.preview_on) TogglePreview();
  // Showing the browser splits the window, which then shows the elements too.
  const auto shown = [this](std::initializer_list<ViewMode> views) {
    return std::find(views.begin(), views.end(), settings_.view) != views.end();
  };
  // Horizontal and Vertical match both lists, so they toggle the browser and then the elements.
  if (shown({ViewMode::BrowserOnly, ViewMode::Horizontal, ViewMode::Vertical})) ToggleBrowser();
  if (shown({ViewMode::ElementsOnly, ViewMode::Horizontal, ViewMode::Vertical})) ToggleElements();
  host_->ShowAddress(page_.address);
  // Asked once: an address left empty (Cancel) is an answer too, and the
  // setup window can give one later.
  const QString never_asked = QStringLiteral("\x01never asked");
  // The comparison holds only when Read returns the given default, so a stored empty answer counts
  // as asked.
  if (store_.Read(kKeyEmail, never_asked) == never_asked) AskFirstEmail();

  // When no font is stored, the host's current list font is kept.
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
  // A refused answer is offered again as the default text, so it can be edited rather than
  // retyped.
  while (!answer.isEmpty() && !LooksLikeEmail(answer)) {
    prompter_.Information(kEmailRefused.arg(answer));
    answer = prompter_.Input(kEmailPrompt, QStringLiteral("Email"), answer);
  }
  // The setup state gets the answer even when it is empty, before it is stored.
  if (setup_hook_ != nullptr) setup_hook_->CreateHidden(answer);
  store_.Write(kKeyEmail, answer);
  settings_.email = answer;
}

}  // namespace kelvane
