/*
 * Builds the desktop program's objects and links them together. Members are initialised in their
 * declared order, and later members take references to earlier ones: the window before the
 * browser, the engine before every binding. The constructor body then adds links that need all
 * members to exist. Members are destroyed in reverse order, so the bindings go before the engine,
 * the browser and the window.
 */
#include "gui/program_window.h"

#include <QLabel>
#include <QListView>
#include <QTableView>

#include "core/run/program_folder.h"
#include "core/setup/setup_controller.h"
#include "gui/element_filter_box.h"
#include "gui/element_table_binding.h"
#include "core/shell/shell_controller.h"
#include "gui/downloaded_file_delegate.h"

namespace kelvane {

// The table binding, filter box and files model are set up here, before any later member attaches
// selection watchers to these views.
ProgramWindow::ListsShown::ListsShown(MainWindow& window, Engine& engine, SettingsStore& store)
    : table_binding(std::make_unique<ElementTableBinding>(*window.ElementsView(),
                                                          engine.workspace.elements_table,
                                                          store)) {
  Workspace& workspace = engine.workspace;
  new ElementFilterBox(*window.findChild<QLabel*>(QStringLiteral("elements_header")),
                       workspace.elements_table, engine.elements, window);
  window.FilesView()->setModel(&workspace.files_list);
}

// The engine's cookies are kept for the next run as the browser keeps its own.
ProgramWindow::~ProgramWindow() { browser_profile.KeepCookies(engine.session); }

ProgramWindow::ProgramWindow(ShellController& shell)
    : shell(shell),
      setup_state(shell.RunningOperations()),
      setup(shell.Settings(), shell.Store()),
      window(shell),
      browser(window.Browser(), &browser_profile),
      engine(EngineFace{shell, browser, type_icons, setup_state, 0, 0, true}),
      lists_shown(window, engine, shell.Store()),
      harvest(window, engine),
      outputs(window, engine),
      retrieval(window, engine),
      transfer_queue(window, shell, engine.queue),
      tray(window, shell, engine),
      downloaded_files(engine.workspace.files_list, shell.Status(),
                       ProgramPlaces::Current().DataFile(QStringLiteral("Downloaded.json"))),
      list_menus(engine.workspace.elements_list, engine.workspace.files_list, shell.Status(),
                 shell.Command(), shell.Opener(), shell.Prompts()),
      list_menu_binding(list_menus, shell, *window.ElementsView(), *window.FilesView()),
      setup_opener(SetupContext{shell.Settings(), shell.Store(), setup_state, shell.Prompts(),
                                [this] { return window.ElementsView()->font(); },
                                [this] { engine.logins.ForgetAll(); }},
                   &window) {
  // The browser profile and the engine session share cookies; the destructor keeps them for the
  // next run.
  browser_profile.ShareWith(engine.session);
  // Forgetting the engine's logins also makes the browser profile forget.
  engine.logins.AddForgetter([this] { browser_profile.Forget(); });
  list_menus.SetFailedToRetry([this] { return engine.queue.HasFailed(); });
  window.FilesView()->setItemDelegate(new DownloadedFileDelegate(window.FilesView()));
  // The files list gets the rows kept from the previous run before the caller loads and shows the
  // window.
  downloaded_files.Load();
  InstallSetupLoad(setup_state, shell.Settings(), shell.Store());
  // The setup steps load the setup state on demand through this loader.
  setup.SetStateLoader([this] { setup_state.Get(); });
  shell.SetSetupHook(&setup);
  // The signal's flag chooses between a blocking setup dialog and a modeless one.
  QObject::connect(&shell.Command(), &Commands::SetupRequested, &setup_opener, [this](bool modal) {
    modal ? setup_opener.ShowModal() : setup_opener.ShowModeless();
  });
  // A list font chosen in setup is applied directly to the elements view.
  QObject::connect(&setup_opener, &SetupOpener::ListFontChanged, window.ElementsView(),
                   &QWidget::setFont);
}

}  // namespace kelvane
