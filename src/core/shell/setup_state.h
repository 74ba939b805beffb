#pragma once

#include <QString>
#include <functional>

#include "core/shell/run_state.h"
#include "core/shell/settings_store.h"

namespace kelvane {

// The setup window's state, which exists before the window is ever shown: the
// first-run e-mail prompt creates it hidden, and its load normalises DestDir
// and loads the file-type catalogue.
class SetupStateHook {
 public:
  virtual ~SetupStateHook() = default;
  // Creates the state (running its load steps) unless it exists; then puts
  // `email` into its e-mail box.
  virtual void CreateHidden(const QString& email) = 0;
};

// The load steps that need no window: the destination directory set-up and,
// once a catalogue is wired in, the catalogue load.
class SetupState : public SetupStateHook {
 public:
  SetupState(RunState& run, SettingsStore& store);

  void CreateHidden(const QString& email) override;

  bool Created() const { return created_; }
  QString EmailBox() const { return email_box_; }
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
