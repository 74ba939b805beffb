#include "core/shell/address_secret.h"
#include "core/shell/event_wait.h"
#include "core/shell/setting_forms.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

bool ShellController::CloseRequest() {
  if (shut_down_) return true;
  const bool transfer_busy = transfer_busy_ && transfer_busy_();
  if (transfer_busy || (host_ != nullptr && host_->BrowserBusy())) {
    prompter_.Critical(kCloseRefused);
    return false;
  }
  run_.StopRequested = true;
  commands_.StopAction();
  seconds_.Stop();
  if (host_ != nullptr) host_->CloseToolWindows();
  ShutDown();
  return true;
}

void ShellController::ShutDown() {
  if (host_ != nullptr) {
    if (host_->ShowState() != WindowShowState::Normal) host_->ShowNormal();
    host_->CloseSecondaryWindows();
    YieldToEvents();
    const TwipRect window = host_->OuterGeometry();
    store_.Write(QStringLiteral("Top"), NumberText(window.top));
    store_.Write(QStringLiteral("Left"), NumberText(window.left));
    store_.Write(QStringLiteral("Width"), NumberText(window.width));
    store_.Write(QStringLiteral("Height"), NumberText(window.height));
  }
  store_.Write(QStringLiteral("ProxyHost"), run_.ProxyHost);
  store_.Write(QStringLiteral("ProxyPort"), QString::number(run_.ProxyPort));
  store_.Write(QStringLiteral("DestDir"), run_.DestDir);
  SaveSettings();
  shut_down_ = true;
}

void ShellController::SaveSettings() {
  store_.Write(QStringLiteral("EnableBrowser"), QString::number(run_.ViewMode));
  store_.Write(QStringLiteral("Preview"), FlagText(run_.PreviewOn));
  // A login's password never goes into the settings file.
  store_.Write(QStringLiteral("IP"), AddressWithoutPassword(run_.CurrentAddress));
}

}  // namespace kelvane
