#include "core/shell/setup_load_steps.h"

#include "core/setup/setup_controller.h"

namespace kelvane {

SetupLoadSteps::SetupLoadSteps(RunState& run, SettingsStore& store) : run_(run), store_(store) {}

void SetupLoadSteps::CreateHidden(const QString& email) {
  if (!created_) {
    if (load_catalogue_) load_catalogue_();
    SetDefaultDir();
    created_ = true;
  }
  email_box_ = email;
}

void SetupLoadSteps::SetDefaultDir() { SetupController(run_, store_).SetDefaultDir(); }

}  // namespace kelvane
