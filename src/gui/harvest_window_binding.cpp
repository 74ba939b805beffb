/*
 * Binds the engine's harvest parts to the main window through a new HarvestBinding. It restores
 * the recent addresses into the engine's address box and hooks their saving into the shell until
 * this object is destroyed.
 */
#include "gui/harvest_window_binding.h"

#include "core/harvest/recent_addresses.h"
#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/harvest_binding.h"
#include "gui/main_window.h"

namespace kelvane {

HarvestWindowBinding::HarvestWindowBinding(MainWindow& window, Engine& engine)
    : binding(new HarvestBinding(
          window, HarvestBinding::Parts{engine.shell, engine.connector, engine.address_box,
                                        engine.view, engine.list_events,
                                        engine.workspace.elements_list})),
      shell_(engine.shell) {
  AddressBox& address_box = engine.address_box;
  RestoreRecentAddresses(shell_.Store(), address_box);
  shell_.SetExtraSave(
      [this, &address_box] { StoreRecentAddresses(shell_.Store(), address_box.Entries()); });
}

// An empty hook, so the shell never calls a lambda that holds this after it is gone.
HarvestWindowBinding::~HarvestWindowBinding() { shell_.SetExtraSave({}); }

}  // namespace kelvane
