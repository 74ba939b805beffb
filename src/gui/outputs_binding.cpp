/*
 * Builds the save-email, list-export, open-file and find helpers over the engine's shell and
 * workspace, and hands each one to a shell command so the menus and keys reach it. All wiring
 * happens in the constructor; afterwards only the command handlers and the find dialog run.
 */
#include "gui/outputs_binding.h"

#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/find_dialog.h"
#include "gui/main_window.h"

namespace kelvane {

OutputsBinding::OutputsBinding(MainWindow& window, Engine& engine)
    : window_(window),
      shell_(engine.shell),
      dialogs_(&window),
      email_(shell_.RunningOperations(), shell_.Page(), shell_.Status(), shell_.Prompts(),
             dialogs_),
      export_(shell_.Page(), engine.workspace.elements_list, shell_.Prompts(), dialogs_),
      open_(shell_.Page(), dialogs_),
      finder_(engine.workspace.elements_list, shell_.Prompts(), shell_.Store(),
              [&shell = shell_] { return shell.Panes().elements_list_visible; }) {
  // Export and Find both work on the rows the elements table currently shows, not only on the raw
  // list.
  export_.SetShownRows(&engine.workspace.elements_table);
  finder_.SetShownRows(&engine.workspace.elements_table);
  open_.SetShowAddress([&window](const QString& address) { window.ShowAddress(address); });
  // The lambda drops the address it is given and only asks the connector to open.
  open_.SetOpenAddress([&connector = engine.connector](const QString&) {
    connector.OpenAddress();
  });
  Commands& commands = shell_.Command();
  commands.SetHandler(Commands::Operation::SaveEmail, [this] { email_.Save(); });
  commands.SetHandler(Commands::Operation::ExportList, [this] { export_.Export(); });
  commands.SetHandler(Commands::Operation::OpenFile, [this] { open_.OpenFile(); });
  commands.SetHandler(Commands::Operation::Find, [this] { ShowFindWindow(); });
  commands.SetHandler(Commands::Operation::FindNext, [this] { finder_.FindNext(); });
}

void OutputsBinding::ShowFindWindow() {
  // exec() blocks until the dialog closes. Registering it lets CloseToolWindows close it in the
  // meantime, and its guarded entry is cleared once this stack object is gone.
  FindDialog find(finder_, window_.OuterGeometry(), &window_);
  window_.RegisterToolWindow(&find);
  find.exec();
}

}  // namespace kelvane
