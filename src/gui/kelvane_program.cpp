#include "gui/kelvane_program.h"

#include <QApplication>
#include <QListView>
#include <QTimer>
#include <cstdlib>

#include "core/lists/workspace.h"
#include "core/run/run_state.h"
#include "core/setup/setup_controller.h"
#include "core/setup/setup_state.h"
#include "core/shell/setup_load_steps.h"
#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/crawler_binding.h"
#include "gui/gui_prompter.h"
#include "gui/harvest_window_binding.h"
#include "gui/list_menu_binding.h"
#include "gui/main_window.h"
#include "gui/outputs_binding.h"
#include "gui/retrieval_binding.h"
#include "gui/setup_dialog_opener.h"
#include "gui/web_engine_browser.h"
#include "platform/desktop_open.h"
#include "platform/desktop_type_icons.h"
#include "platform/ini_settings_store.h"
#include "platform/instance_channel.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"

namespace kelvane {
namespace {

constexpr int kEndingRepeatMs = 100;
constexpr int kMostEndingTries = 20;

void ShowListsIn(MainWindow& window, Workspace& workspace) {
  window.ElementsView()->setModel(&workspace.elements_list);
  window.FilesView()->setModel(&workspace.files_list);
}

}  // namespace

int RunKelvane(const QString& start_address) {
  RunState run;
  IniSettingsStore store;
  GuiPrompter prompter;
  SingleInstanceLock guard;
  DesktopOpener opener;
  ShellController shell(run, store, prompter, guard, opener);
  // A second instance hands its address to the running window and ends
  // before it builds any window.
  if (!shell.ClaimInstance()) {
    InstanceChannel::HandOver(guard.ChannelPath(), start_address);
    return 0;
  }
  InstanceChannel channel(guard.ChannelPath());
  channel.Listen();

  SetupStateOwner setup_state(run);
  InstallSetupLoad(setup_state, run, store);
  SetupLoadSteps setup(run, store);
  setup.SetStateLoader([&setup_state] { setup_state.Get(); });
  shell.SetSetupHook(&setup);

  DesktopTypeIcons type_icons;
  MainWindow window(shell);
  WebEngineBrowser browser(window.Browser());
  Engine engine(EngineFace{shell, browser, type_icons, setup_state});
  Workspace& workspace = engine.workspace;
  ShowListsIn(window, workspace);
  HarvestWindowBinding harvest(window, engine);
  OutputsBinding outputs(window, engine);
  BindCrawler(window, engine.crawler, workspace);
  RetrievalBinding retrieval(window, engine);
  ListMenus list_menus(workspace.elements_list, workspace.files_list, shell.Status(),
                       shell.Command(), opener, prompter);
  ListMenuBinding list_menu_binding(list_menus, shell, *window.ElementsView(),
                                    *window.FilesView());
  SetupOpener setup_opener(
      SetupContext{run, store, setup_state, prompter,
                   [&window] { return window.ElementsView()->font(); }},
      &window);
  QObject::connect(&shell.Command(), &Commands::SetupRequested, &setup_opener,
                   [&setup_opener](bool modal) {
                     modal ? setup_opener.ShowModal() : setup_opener.ShowModeless();
                   });
  QObject::connect(&setup_opener, &SetupOpener::ListFontChanged, window.ElementsView(),
                   &QWidget::setFont);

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
