#pragma once

#include <QString>
#include <functional>

#include "core/shell/run_state.h"
#include "core/shell/settings_store.h"
#include "core/shell/setup_state_hook.h"

namespace kelvane {

// The setup window's load steps that need no window: the destination
// directory set-up and, through a loader given here, the catalogue load.
class SetupLoadSteps : public SetupStateHook {
 public:
  SetupLoadSteps(RunState& run, SettingsStore& store);

  void CreateHidden(const QString& email) override;

  bool Created() const { return created_; }
  QString EmailBox() const { return email_box_; }
  // Makes the catalogue's state when the setup state is created.
  void SetCatalogueLoader(std::function<void()> load) { load_catalogue_ = std::move(load); }

  // Sets DestDir from the settings, creating the default "Download" directory.
  void SetDefaultDir();

 private:
  RunState& run_;
  SettingsStore& store_;
  std::function<void()> load_catalogue_;
  QString email_box_;
  bool created_ = false;
};

}  // namespace kelvane
