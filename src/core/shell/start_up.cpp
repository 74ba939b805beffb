#include "core/shell/setting_forms.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {
namespace {

bool LooksLikeEmail(const QString& text) {
  return !text.isEmpty() && text.contains('@') && text.contains('.');
}

}  // namespace

bool ShellController::ClaimInstance() {
  if (!claimed_) claimed_ = guard_.TryClaim();
  return claimed_;
}

ShellController::StartResult ShellController::StartUp() {
  if (!ClaimInstance()) return StartResult::SecondInstance;
  host_->ShowSplash([this] { SplashStep(); });
  if (store_.Read(QStringLiteral("QHShow"), QString()).isEmpty()) host_->ShowQuickHelp();
  host_->SetCaption(kMainCaption);
  RestoreGeometry();
  LayoutPass();
  GetSettings();
  seconds_.Start();
  return StartResult::Ready;
}

void ShellController::SplashStep() {
  run_.ProxyHost = store_.Read(QStringLiteral("ProxyHost"), QString());
  ConvertInteger(store_.Read(QStringLiteral("ProxyPort"), QStringLiteral("1080")), &run_.ProxyPort);
}

void ShellController::QuickHelpLoaded() {
  if (store_.Read(QStringLiteral("QHShow"), QString()).isEmpty())
    store_.Write(QStringLiteral("QHShow"), QStringLiteral("1"));
}

void ShellController::RestoreGeometry() {
  TwipRect window = host_->OuterGeometry();
  ConvertNumber(store_.Read(QStringLiteral("Width"), QStringLiteral("1000")), &window.width);
  ConvertNumber(store_.Read(QStringLiteral("Height"), QStringLiteral("1000")), &window.height);
  const double screen_width = host_->ScreenWidth();
  const double screen_height = host_->ScreenHeight();
  ConvertNumber(store_.Read(QStringLiteral("Top"),
                            NumberText(screen_height / 2 - window.height / 2)),
                &window.top);
  ConvertNumber(store_.Read(QStringLiteral("Left"),
                            NumberText(screen_width / 2 - window.width / 2)),
                &window.left);
  if (window.top < 0 || window.top > screen_height) window.top = screen_height / 2;
  if (window.left < 0 || window.left > screen_width) window.left = screen_width / 2;
  host_->SetOuterGeometry(window);
}

void ShellController::GetSettings() {
  host_->SetTrayToolTip(kTrayToolTip);
  host_->SetTrayVisible(false);
  panes_.wbrow_visible = false;
  panes_.cmdSep.left = -1;
  panes_.cmdSep.top = -1;
  run_.ViewMode = 255;
  run_.CurrentAddress = store_.Read(QStringLiteral("IP"), kStartAddress);
  ConvertFlag(store_.Read(QStringLiteral("FindAll"), FlagText(false)), &run_.FindAll);
  ConvertByte(store_.Read(QStringLiteral("EnableBrowser"), QStringLiteral("3")), &run_.ViewMode);
  ConvertFlag(store_.Read(QStringLiteral("Preview"), FlagText(true)), &run_.PreviewOn);
  run_.DestDir = store_.Read(QStringLiteral("DestDir"), QString());
  view_menu_.vert_checked = false;
  if (run_.PreviewOn) TogglePreview();
  if (run_.ViewMode >= 1 && run_.ViewMode <= 3) ToggleBrowser();
  if (run_.ViewMode == 0 || run_.ViewMode == 2 || run_.ViewMode == 3) ToggleElements();
  host_->ShowAddress(run_.CurrentAddress);
  run_.Email = store_.Read(QStringLiteral("Email"), QString());
  if (run_.Email.isEmpty()) AskFirstEmail();

  const QString font_name = store_.Read(QStringLiteral("Font"), host_->ListFontName());
  double font_size = host_->ListFontSize();
  ConvertNumber(store_.Read(QStringLiteral("FontSize"), NumberText(font_size)), &font_size);
  host_->SetListFont(font_name, font_size);
  LayoutPass();
  emit MenusChanged();
}

void ShellController::AskFirstEmail() {
  QString answer;
  while (!LooksLikeEmail(answer)) answer = prompter_.Input(kEmailPrompt, QStringLiteral("Email"));
  if (setup_hook_ != nullptr) setup_hook_->CreateHidden(answer);
  store_.Write(QStringLiteral("Email"), answer);
  run_.Email = answer;
}

}  // namespace kelvane
