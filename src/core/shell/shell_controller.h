#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "core/harvest/current_page.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"
#include "core/run/settings_store.h"
#include "core/run/shell_opener.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "core/shell/commands.h"
#include "core/shell/instance_guard.h"
#include "core/shell/layout.h"
#include "core/shell/message_text.h"
#include "core/shell/setup_state_hook.h"
#include "core/shell/view_menu.h"
#include "core/shell/window_host.h"

namespace kelvane {

// The main window's logic: start-up and shutdown, the layout and the views,
// the busy state, the status texts and the one-second timer. The window shows
// what this decides and forwards the user's gestures here.
class ShellController : public QObject {
  Q_OBJECT

 public:
  enum class StartResult { Ready, SecondInstance };

  ShellController(Operations& operations, UserSettings& settings, CurrentPage& page,
                  SettingsStore& store, Prompter& prompter, InstanceGuard& guard,
                  ShellOpener& opener, QObject* parent = nullptr);

  void SetHost(WindowHost* host) { host_ = host; }
  void SetSetupHook(SetupStateHook* hook) { setup_hook_ = hook; }
  // Tells whether the page transfer is still executing; a close waits for it.
  void SetTransferBusyProbe(std::function<bool()> probe) { transfer_busy_ = std::move(probe); }
  // Writes what other parts keep across runs (the address history) with the settings.
  void SetExtraSave(std::function<void()> save) { extra_save_ = std::move(save); }

  // Start-up. Ends with SecondInstance, having touched nothing, when another
  // instance runs. ClaimInstance alone is the first step, for callers that
  // decide before they build the window.
  bool ClaimInstance();
  StartResult StartUp();
  void GetSettings();
  void QuickHelpLoaded();  // the quick help window's load

  // The close request: true once the settings are written. While an operation
  // runs the user is asked once; "Stop and quit" stops it and the window is
  // closed when it has ended. With a window the close is put off to the next
  // turn of the event loop (false now): the settings are written then, and the
  // window is closed again (CloseLater).
  bool CloseRequest();
  // A crawl, a retrieval, a page load or a connect runs.
  bool Working() const;
  void ShutDown();
  void SaveSettings();
  bool ShutDownDone() const { return shut_down_; }
  // A close was granted and the settings are being written (the window closes next).
  bool ShuttingDown() const { return closing_ && !shut_down_; }

  // Layout and views.
  void LayoutPass();
  void SplitterDrag(double x, double y);
  void SplitterDrop();
  // The transfer queue pane: shown or hidden, and its splitter.
  void ToggleQueue();
  bool QueueShown() const { return queue_shown_; }
  void QueueSplitterDrag(double x);
  void QueueSplitterDrop();
  void ToggleBrowser();
  void ToggleElements();
  void SplitHorizontal();
  void SplitVertical();
  void DisplayEntryClicked(DisplayEntry entry);
  void TogglePreview();
  void TrayActivated();
  // A second start handed over its address (empty when it had none): the
  // window comes to the front and, unless it is busy, connects to it.
  void AddressHandedOver(const QString& address);

  const PaneLayout& Panes() const { return panes_; }
  const ViewMenuState& ViewMenu() const { return view_menu_; }
  bool PreviewChecked() const { return preview_checked_; }

  Operations& RunningOperations() { return operations_; }
  UserSettings& Settings() { return settings_; }
  CurrentPage& Page() { return page_; }
  SettingsStore& Store() { return store_; }
  Prompter& Prompts() { return prompter_; }
  ShellOpener& Opener() { return opener_; }
  CommandState& Buttons() { return buttons_; }
  StatusModel& Status() { return status_; }
  Commands& Command() { return commands_; }

 signals:
  void LayoutChanged();
  void MenusChanged();

 private:
  ViewContext MakeViewContext();
  std::optional<TwipRect> StoredGeometry() const;
  void RestoreGeometry();
  void AskFirstEmail();
  void CloseWhenIdle();
  void StoreGeometry(bool maximized);
  void StoreRunSettings();

  Operations& operations_;
  UserSettings& settings_;
  CurrentPage& page_;
  SettingsStore& store_;
  MessagePrompter prompter_;  // the face's prompter, shown outside input made safe
  InstanceGuard& guard_;
  ShellOpener& opener_;
  WindowHost* host_ = nullptr;
  SetupStateHook* setup_hook_ = nullptr;
  std::function<bool()> transfer_busy_;
  std::function<void()> extra_save_;

  CommandState buttons_;
  StatusModel status_;
  Commands commands_;
  PaneLayout panes_;
  ViewMenuState view_menu_;
  bool preview_checked_ = false;
  bool queue_shown_ = false;
  bool claimed_ = false;
  bool in_layout_ = false;
  // The next layout pass keeps the splitter where a drop or a connect left it.
  bool keep_splitter_ = false;
  bool closing_ = false;
  bool quit_when_idle_ = false;
  WindowShowState last_show_state_ = WindowShowState::Normal;
  QTimer idle_watch_;  // a page load ends without a signal of the shell's own
  bool shut_down_ = false;
};

}  // namespace kelvane
