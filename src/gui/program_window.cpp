#include "gui/program_window.h"

#include <QListView>

#include "core/setup/setup_controller.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

ProgramWindow::ListsShown::ListsShown(MainWindow& window, Workspace& workspace) {
  window.ElementsView()->setModel(&workspace.elements_list);
  window.FilesView()->setModel(&workspace.files_list);
}

ProgramWindow::ProgramWindow(ShellController& shell)
    : shell(shell),
      setup_state(shell.RunningOperations()),
      setup(shell.Settings(), shell.Store()),
      window(shell),
      browser(window.Browser()),
      engine(EngineFace{shell, browser, type_icons, setup_state, 0, 0, true}),
      lists_shown(window, engine.workspace),
      harvest(window, engine),
      outputs(window, engine),
      retrieval(window, engine),
      list_menus(engine.workspace.elements_list, engine.workspace.files_list, shell.Status(),
                 shell.Command(), shell.Opener(), shell.Prompts()),
      list_menu_binding(list_menus, shell, *window.ElementsView(), *window.FilesView()),
      setup_opener(SetupContext{shell.Settings(), shell.Store(), setup_state, shell.Prompts(),
                                [this] { return window.ElementsView()->font(); }},
                   &window) {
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
