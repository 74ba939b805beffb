#include "gui/kelvane_program.h"

#include <QApplication>
#include <QListView>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/element_list.h"
#include "core/setup/setup_controller.h"
#include "core/setup/setup_state.h"
#include "core/shell/run_state.h"
#include "core/shell/setup_load_steps.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "gui/crawler_binding.h"
#include "gui/frm_main.h"
#include "gui/frm_setup_opener.h"
#include "gui/gui_prompter.h"
#include "gui/outputs_binding.h"
#include "gui/retrieval_binding.h"
#include "platform/desktop_open.h"
#include "platform/desktop_type_icons.h"
#include "platform/ftp/ftp_engine.h"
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
  InstallSetupLoad(setup_state, run, store);
  SetupLoadSteps setup(run, store);
  setup.SetCatalogueLoader([&setup_state] { setup_state.Get(); });
  shell.SetSetupHook(&setup);

  DesktopTypeIcons type_icons;
  ElementList elements(workspace.lstTree, type_icons, shell.Status());
  FtpEngine ftpz;
  FtpCrawler crawler(CrawlContext{run, shell.Status(), shell.Buttons(), workspace, elements,
                                  prompter, ftpz,
                                  [&setup_state](const QString& name) {
                                    return setup_state.GetWantedType(name);
                                  }});
  // The connect step runs FTP addresses through crawler.CrawlEntry(); Stop
  // cancels crawler.Ftpz().

  FrmMain window(shell);
  ShowListsIn(window, workspace);
  NetworkHttpClient http_client;
  // The connect step calls outputs.SizeCheckHook() after a connect; Open File
  // hands its address to the connect step through outputs.SetOpenAddress.
  OutputsBinding outputs(window, shell, workspace, http_client);
  BindCrawler(window, crawler, workspace);
  NetworkTransferControl transfer_control;
  FtpEngine ftp1;  // the retrieval's own FTP client
  RetrievalBinding retrieval(window, shell, workspace, transfer_control, ftp1);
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
