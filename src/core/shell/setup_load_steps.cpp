#include "core/shell/setup_load_steps.h"

#include "core/setup/setup_controller.h"

namespace kelvane {

SetupLoadSteps::SetupLoadSteps(UserSettings& settings, SettingsStore& store)
    : settings_(settings), store_(store) {}

void SetupLoadSteps::CreateHidden(const QString& email) {
  if (!created_) {
    // The setup state's own load sets the destination directory too.
    if (load_state_) {
      load_state_();
    } else {
      SetDefaultDir();
    }
    created_ = true;
  }
  email_box_ = email;
}

void SetupLoadSteps::SetDefaultDir() { SetupController(settings_, store_).SetDefaultDir(); }

}  // namespace kelvane
