#include "gui/outputs_binding.h"

#include "core/setup/setup_controller.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "gui/frm_find.h"
#include "gui/frm_main.h"
#include "platform/http/network_http_client.h"

namespace kelvane {

OutputsBinding::OutputsBinding(FrmMain& window, ShellController& shell, Workspace& workspace,
                               HttpClient& http_client)
    : window_(window),
      shell_(shell),
      dialogs_(&window),
      sizes_(shell.Run(), shell.Buttons(), shell.Status(), workspace.elements_list, http_client),
      email_(shell.Run(), shell.Status(), shell.Prompts(), dialogs_),
      export_(shell.Run(), workspace.elements_list, shell.Prompts(), dialogs_),
      open_(shell.Run(), dialogs_),
      finder_(shell.Run(), workspace.elements_list, shell.Prompts(), shell.Store(),
              [&shell] { return shell.Panes().elements_list_visible; }) {
  open_.SetShowAddress([&window](const QString& address) { window.ShowAddress(address); });
  Commands& commands = shell.Command();
  commands.SetHandler(Commands::Operation::SaveEmail, [this] { email_.menuSave(); });
  commands.SetHandler(Commands::Operation::ExportList, [this] { export_.menuExport(); });
  commands.SetHandler(Commands::Operation::OpenFile, [this] { open_.menuOpen(); });
  commands.SetHandler(Commands::Operation::Find, [this] { ShowFindWindow(); });
  commands.SetHandler(Commands::Operation::FindNext, [this] { finder_.FindNext(); });
}

std::function<void()> OutputsBinding::SizeCheckHook() {
  // The number of connections is read at each check: Setup may have changed it.
  return [this, check = sizes_.AfterConnectHook(shell_.Store())] {
    sizes_.SetConnections(ConnectionsPerServer(shell_.Store()),
                          [] { return std::make_unique<NetworkHttpClient>(); });
    check();
  };
}

void OutputsBinding::SetOpenAddress(std::function<void(const QString&)> open_address) {
  open_.SetOpenAddress(std::move(open_address));
}

void OutputsBinding::ShowFindWindow() {
  FrmFind find(finder_, window_.OuterGeometry(), &window_);
  window_.RegisterToolWindow(&find);
  find.exec();
}

}  // namespace kelvane
