#include "gui/program_window.h"

#include <QListView>

#include "core/setup/setup_controller.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

ProgramWindow::ListsShown::ListsShown(MainWindow& window, Workspace& workspace) {
  window.ElementsView()->setModel(&workspace.elements_list);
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
      engine(EngineFace{shell, browser, type_icons, setup_state}),
      lists_shown(window, engine.workspace),
      harvest(window, engine),
      outputs(window, engine),
      retrieval(window, engine),
      list_menus(engine.workspace.elements_list, engine.workspace.files_list, shell.Status(),
                 shell.Command(), shell.Opener(), shell.Prompts()),
      list_menu_binding(list_menus, shell, *window.ElementsView(), *window.FilesView()),
      setup_opener(SetupContext{shell.Settings(), shell.Store(), setup_state, shell.Prompts(),
                                [this] { return window.ElementsView()->font(); },
                                [this] { engine.logins.ForgetAll(); }},
                   &window) {
  browser_profile.ShareWith(engine.session);
  engine.logins.AddForgetter([this] { browser_profile.Forget(); });
  list_menus.SetFailedToRetry([this] { return engine.queue.HasFailed(); });
  InstallSetupLoad(setup_state, shell.Settings(), shell.Store());
  setup.SetStateLoader([this] { setup_state.Get(); });
  shell.SetSetupHook(&setup);
  QObject::connect(&shell.Command(), &Commands::SetupRequested, &setup_opener, [this](bool modal) {
    modal ? setup_opener.ShowModal() : setup_opener.ShowModeless();
  });
  QObject::connect(&setup_opener, &SetupOpener::ListFontChanged, window.ElementsView(),
                   &QWidget::setFont);
}

}  // namespace kelvane
