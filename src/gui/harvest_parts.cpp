/*
 * Builds the page harvest's parts over the window in one constructor: fetch, scan, connector and
 * list events, and then a HarvestBinding that ties them to the window's widgets. Once the commands
 * are attached, the recent addresses are read from the shell's store into the address box. A save
 * hook then writes them back whenever the shell saves, and the destructor removes that hook.
 */
#include "gui/harvest_parts.h"

#include "core/harvest/recent_addresses.h"
#include "core/setup/setup_state.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "gui/frm_main.h"
#include "gui/harvest_binding.h"

namespace kelvane {

// The scan's type lookup keeps setup_state by reference, so the setup state must outlive this
// object.
HarvestParts::HarvestParts(FrmMain& window, ShellController& shell, Workspace& workspace,
                           ElementList& elements, SetupStateOwner& setup_state,
                           TransferControl& transfer, HttpClient& http)
    : elements(elements),
      fetch(shell.Run(), transfer),
      scan(PageScan::Context{
          shell.Run(), shell.Status(), elements, view, fetch, address_box,
          [&setup_state](const QString& type) { return setup_state.GetWantedType(type); }}),
      browser(window.Browser()),
      connector(
          Connector::Context{shell, elements, address_box, view, scan, fetch, browser, &http}),
      list_events(shell, workspace.elements_list),
      binding(
          new HarvestBinding(window, HarvestBinding::Parts{shell, connector, address_box, view,
                                                           list_events, workspace.elements_list})),
      shell_(shell) {
  scan.SetYieldInterval(PageScan::kProgramYieldMilliseconds);
  connector.AttachCommands();
  RestoreRecentAddresses(shell.Store(), address_box);
  shell.SetExtraSave(
      [this, &shell] { StoreRecentAddresses(shell.Store(), address_box.Entries()); });
}

HarvestParts::~HarvestParts() { shell_.SetExtraSave({}); }

}  // namespace kelvane
