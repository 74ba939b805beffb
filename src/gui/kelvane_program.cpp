#include "gui/kelvane_program.h"

#include <QApplication>
#include <QListView>

#include "core/setup/setup_state.h"
#include "core/shell/run_state.h"
#include "core/shell/setup_load_steps.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "gui/frm_main.h"
#include "gui/frm_setup_opener.h"
#include "gui/gui_prompter.h"
#include "gui/harvest_parts.h"
#include "platform/desktop_open.h"
#include "platform/desktop_type_icons.h"
#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"
#include "platform/ini_settings_store.h"
#include "platform/single_instance.h"

namespace kelvane {
namespace {

void ShowListsIn(FrmMain& window, Workspace& workspace) {
  window.ElementsView()->setModel(&workspace.lstTree);
  window.FilesView()->setModel(&workspace.lstFiles);
}

}  // namespace

int RunKelvane() {
  RunState run;
  IniSettingsStore store;
  GuiPrompter prompter;
  SingleInstanceLock guard;
  DesktopOpener opener;
  ShellController shell(run, store, prompter, guard, opener);
  // A second instance ends before it builds any window.
  if (!shell.ClaimInstance()) return 0;

  Workspace workspace;
  SetupStateOwner setup_state(run);
  SetupLoadSteps setup(run, store);
  setup.SetCatalogueLoader([&setup_state] { setup_state.Get(); });
  shell.SetSetupHook(&setup);

  FrmMain window(shell);
  ShowListsIn(window, workspace);
  DesktopTypeIcons type_icons;
  NetworkTransferControl transfer;
  NetworkHttpClient http;
  ElementList elements(workspace.lstTree, type_icons, shell.Status());
  HarvestParts harvest(window, shell, workspace, elements, setup_state, transfer, http);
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

  if (!window.Load()) return 0;
  prompter.SetParentWindow(&window);
  window.show();
  return QApplication::exec();
}

}  // namespace kelvane
