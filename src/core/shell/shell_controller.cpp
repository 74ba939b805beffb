#include "core/shell/shell_controller.h"

#include "core/run/settings_keys.h"

namespace kelvane {

ShellController::ShellController(Operations& operations, UserSettings& settings,
                                 CurrentPage& page, SettingsStore& store, Prompter& prompter,
                                 InstanceGuard& guard, ShellOpener& opener, QObject* parent)
    : QObject(parent),
      operations_(operations),
      settings_(settings),
      page_(page),
      store_(store),
      prompter_(prompter),
      guard_(guard),
      opener_(opener),
      commands_(*this) {
  // A status text may quote an address or a server's reply.
  status_.SetShownText(MessageText);
  // Until the stored view is restored the window shows the elements only.
  settings_.view = ViewMode::ElementsOnly;
  connect(&status_, &StatusModel::ProgressLineShownChanged, this, [this] { LayoutPass(); });
  idle_watch_.setInterval(200);
  connect(&idle_watch_, &QTimer::timeout, this, &ShellController::CloseWhenIdle);
  connect(&buttons_, &CommandState::Changed, this, &ShellController::CloseWhenIdle,
          Qt::QueuedConnection);
  connect(&buttons_, &CommandState::BrowserShownChanged, this, [this](bool shown) {
    // The elements alone keep the browser hidden whatever a busy spell ends.
    panes_.browser_visible = shown && settings_.view != ViewMode::ElementsOnly;
    emit LayoutChanged();
  });
}

void ShellController::LayoutPass() {
  if (host_ == nullptr || in_layout_) return;  // geometry set by a pass does not start another
  in_layout_ = true;
  LayoutInput input;
  input.show_state = host_->ShowState();
  // Maximised, the panes fill the window as it is; the normal geometry waits.
  input.window = input.show_state == WindowShowState::Maximized ? host_->PresentGeometry()
                                                                 : host_->OuterGeometry();
  input.screen_width = host_->ScreenWidth();
  input.screen_height = host_->ScreenHeight();
  input.available = host_->AvailableArea();
  input.frame = host_->FrameMargins();
  input.address_box_height = host_->AddressBoxHeight();
  input.view_mode = settings_.view;
  input.keep_splitter = keep_splitter_;
  input.ftp_transfer_active = operations_.Current().FtpTransferOpen();
  input.progress_line_shown = status_.ProgressLineShown();
  input.tray_setting = store_.Read(kKeyTray, kDefaultTray);
  input.tray_available = host_->TrayAvailable();
  input.queue_shown = queue_shown_;

  const LayoutResult result = LayOutWindow(input, panes_);
  if (result.tray == TrayAction::Show) host_->SetTrayVisible(true);
  if (result.tray == TrayAction::Hide) host_->SetTrayVisible(false);
  if (result.hide_window) host_->HideWindow();
  // The first pass after a restore sees the maximised geometry still; the
  // window manager puts the normal one back itself, and the passes of that
  // resize keep it on the screen.
  const bool restoring = input.show_state == WindowShowState::Normal &&
                         last_show_state_ != WindowShowState::Normal;
  last_show_state_ = input.show_state;
  if (input.show_state == WindowShowState::Normal && !restoring &&
      !(result.window == input.window))
    host_->SetOuterGeometry(result.window);
  keep_splitter_ = false;
  in_layout_ = false;
  emit LayoutChanged();
}

void ShellController::SplitterDrag(double x, double y) {
  kelvane::SplitterDrag(panes_, x, y);
  emit LayoutChanged();
}

void ShellController::SplitterDrop() {
  if (host_ == nullptr) return;
  kelvane::SplitterDrop(panes_, host_->OuterGeometry().width, host_->StatusBarTop());
  keep_splitter_ = true;
  LayoutPass();
}

void ShellController::ToggleQueue() {
  queue_shown_ = !queue_shown_;
  LayoutPass();
  emit MenusChanged();
}

void ShellController::QueueSplitterDrag(double x) {
  kelvane::QueueSplitterDrag(panes_, x);
  emit LayoutChanged();
}

void ShellController::QueueSplitterDrop() {
  if (host_ == nullptr) return;
  kelvane::QueueSplitterDrop(panes_, host_->OuterGeometry().width);
  LayoutPass();
}

ViewContext ShellController::MakeViewContext() {
  return ViewContext{view_menu_, settings_.view, panes_.splitter_bar.left,
                     [this] { LayoutPass(); }};
}

void ShellController::ToggleBrowser() {
  ViewContext view = MakeViewContext();
  kelvane::ToggleBrowser(view);
  emit MenusChanged();
}

void ShellController::ToggleElements() {
  ViewContext view = MakeViewContext();
  kelvane::ToggleElements(view);
  emit MenusChanged();
}

void ShellController::SplitHorizontal() {
  ViewContext view = MakeViewContext();
  kelvane::SplitHorizontal(view);
  emit MenusChanged();
}

void ShellController::SplitVertical() {
  ViewContext view = MakeViewContext();
  kelvane::SplitVertical(view);
  emit MenusChanged();
}

void ShellController::DisplayEntryClicked(DisplayEntry entry) {
  ViewContext view = MakeViewContext();
  kelvane::DisplayEntryClicked(view, entry);
  emit MenusChanged();
}

void ShellController::TogglePreview() {
  preview_checked_ = !preview_checked_;
  settings_.preview_on = preview_checked_;
  emit MenusChanged();
}

void ShellController::TrayActivated() {
  if (host_ != nullptr) host_->ShowNormal();
}

void ShellController::AddressHandedOver(const QString& address) {
  if (host_ == nullptr || closing_ || shut_down_) return;
  host_->BringToFront();
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return;
  host_->ShowAddress(trimmed);
  // While an operation runs the address waits in the box for the user's Connect.
  if (!Working()) commands_.Connect();
}

}  // namespace kelvane
