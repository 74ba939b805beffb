#pragma once

#include <QString>
#include <functional>

#include "core/run/settings_store.h"
#include "core/run/user_settings.h"
#include "core/shell/setup_state_hook.h"

namespace kelvane {

// The setup window's load steps that need no window: the destination
// directory set-up or, through a loader given here, the whole setup state.
class SetupLoadSteps : public SetupStateHook {
 public:
  SetupLoadSteps(UserSettings& settings, SettingsStore& store);

  void CreateHidden(const QString& email) override;

  bool Created() const { return created_; }
  QString EmailBox() const { return email_box_; }
  // Creates the setup state (catalogue and destination directory) in place of
  // the destination set-up alone.
  void SetStateLoader(std::function<void()> load) { load_state_ = std::move(load); }

  // Sets DestDir from the settings, creating the default "Download" directory.
  void SetDefaultDir();

 private:
  UserSettings& settings_;
  SettingsStore& store_;
  std::function<void()> load_state_;
  QString email_box_;
  bool created_ = false;
};

}  // namespace kelvane
