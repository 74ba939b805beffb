#include "gui/kelvane_program.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/user_settings.h"
#include "core/shell/shell_controller.h"
#include "gui/gui_prompter.h"
#include "gui/program_window.h"
#include "gui/desktop_open.h"
#include "platform/ini_settings_store.h"
#include "platform/instance_channel.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

namespace kelvane {
namespace {

constexpr int kEndingRepeatMs = 100;
constexpr int kMostEndingTries = 20;

}  // namespace

int RunKelvane(const QString& start_address) {
  Operations operations;
  UserSettings settings;
  CurrentPage page;
  IniSettingsStore store;
  GuiPrompter prompter;
  SingleInstanceLock guard;
  DesktopOpener opener;
  ShellController shell(operations, settings, page, store, prompter, guard, opener);
  // A second instance hands its address to the running window and ends
  // before it builds any window.
  if (!shell.ClaimInstance()) {
    InstanceChannel::HandOver(guard.ChannelPath(), start_address);
    return 0;
  }
  InstanceChannel channel(guard.ChannelPath());
  channel.Listen();

  ProgramWindow program(shell);
  MainWindow& window = program.window;

  // A session that ends (SIGTERM, SIGHUP) or Ctrl+C in the terminal stops the
  // running operation the ordinary way, which removes its staging files at
  // once, and then ends the program. An exit reaches only the event loops
  // already running, so it is repeated, and open dialogs are closed, until the
  // last loop has ended; a dialog that keeps asking again (the first run's
  // e-mail question) does not hold the program up for long.
  TerminationSignals termination;
  const auto ended_status = [&termination] {
    return TerminationSignals::ExitStatus(termination.Received());
  };
  QTimer ending;
  ending.setInterval(kEndingRepeatMs);
  int ending_tries = 0;
  QObject::connect(&ending, &QTimer::timeout, [&ended_status, &ending_tries] {
    // By now the stop has removed the staging files; nothing else must be kept.
    if (++ending_tries > kMostEndingTries) std::_Exit(ended_status());
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->hide();
    QCoreApplication::exit(ended_status());
  });
  QObject::connect(&termination, &TerminationSignals::SignalReceived, &window,
                   [&shell, &ending] {
                     shell.Command().StopAction();
                     ending.start();
                   });

  if (!window.Load()) return 0;
  if (termination.Received() != 0) return ended_status();
  prompter.SetParentWindow(&window);
  window.show();
  // Queued: a connect runs long, and not inside the socket's own signal.
  QObject::connect(&channel, &InstanceChannel::AddressReceived, &shell,
                   &ShellController::AddressHandedOver, Qt::QueuedConnection);
  if (!start_address.isEmpty()) {
    QTimer::singleShot(0, &shell,
                       [&shell, start_address] { shell.AddressHandedOver(start_address); });
  }
  const int status = QApplication::exec();
  return termination.Received() != 0 ? ended_status() : status;
}

}  // namespace kelvane
