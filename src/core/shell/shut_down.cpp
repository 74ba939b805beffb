#include "core/address/address_secret.h"
#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

bool ShellController::Working() const {
  const bool transfer_busy = transfer_busy_ && transfer_busy_();
  return transfer_busy || (host_ != nullptr && host_->BrowserBusy()) || buttons_.Busy();
}

bool ShellController::CloseRequest() {
  if (shut_down_) return true;
  if (closing_) return false;  // a second close while the first one shuts down
  if (Working()) {
    // The operation runs in an event loop below this close: it can only end
    // after this returns, so the window closes once it has.
    if (!quit_when_idle_ &&
        prompter_.Message(kStopAndQuitQuestion, Prompter::Buttons::StopOrKeep) !=
            Prompter::Answer::Yes)
      return false;
    quit_when_idle_ = true;
    commands_.StopAction();
    operations_.RequestStop();
    idle_watch_.start();
    return false;
  }
  closing_ = true;
  operations_.EndSession();
  commands_.StopAction();
  if (host_ != nullptr) host_->CloseToolWindows();
  ShutDown();
  return shut_down_;
}

void ShellController::CloseWhenIdle() {
  if (!quit_when_idle_ || Working()) return;
  idle_watch_.stop();
  if (host_ != nullptr) host_->CloseLater();
}

void ShellController::ShutDown() {
  if (host_ == nullptr) return StoreRunSettings();
  // A maximised window keeps its normal geometry aside; restoring it first
  // would store the maximised size under a window manager that is slow to answer.
  const bool maximized = host_->ShowState() == WindowShowState::Maximized;
  if (host_->ShowState() == WindowShowState::Minimized) host_->ShowNormal();
  host_->CloseSecondaryWindows();
  // The secondary windows close, and a restored window takes its geometry, on
  // the event loop: the geometry is read after that turn, then the window closes.
  QTimer::singleShot(0, this, [this, maximized] {
    StoreGeometry(maximized);
    StoreRunSettings();
    if (host_ != nullptr) host_->CloseLater();
  });
}

void ShellController::StoreGeometry(bool maximized) {
  const TwipRect window = host_->OuterGeometry();
  store_.Write(kKeyTop, NumberText(window.top));
  store_.Write(kKeyLeft, NumberText(window.left));
  store_.Write(kKeyWidth, NumberText(window.width));
  store_.Write(kKeyHeight, NumberText(window.height));
  store_.Write(kKeyMaximized, FlagText(maximized));
}

void ShellController::StoreRunSettings() {
  store_.Write(kKeyProxyHost, settings_.proxy_host);
  store_.Write(kKeyProxyPort, QString::number(settings_.proxy_port));
  store_.Write(kKeyDestDir, settings_.destination);
  SaveSettings();
  shut_down_ = true;
}

void ShellController::SaveSettings() {
  store_.Write(kKeyViewMode, ViewModeText(quint8(settings_.view)));
  store_.Write(kKeyPreview, FlagText(settings_.preview_on));
  store_.Write(kKeyQueueShown, FlagText(queue_shown_));
  store_.Write(kKeyQueueSplitter, NumberText(panes_.queue_splitter.left));
  // A login's password never goes into the settings file.
  store_.Write(kKeyAddress, AddressWithoutPassword(page_.address));
  if (extra_save_) extra_save_();
}

}  // namespace kelvane
