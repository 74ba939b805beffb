#include "gui/kelvane_program.h"

#include <QApplication>

#include "core/shell/run_state.h"
#include "core/shell/setup_load_steps.h"
#include "core/shell/shell_controller.h"
#include "gui/frm_main.h"
#include "gui/gui_prompter.h"
#include "platform/desktop_open.h"
#include "platform/ini_settings_store.h"
#include "platform/single_instance.h"

namespace kelvane {

int RunKelvane() {
  RunState run;
  IniSettingsStore store;
  GuiPrompter prompter;
  SingleInstanceLock guard;
  DesktopOpener opener;
  ShellController shell(run, store, prompter, guard, opener);
  // A second instance ends before it builds any window.
  if (!shell.ClaimInstance()) return 0;

  SetupLoadSteps setup(run, store);
  shell.SetSetupHook(&setup);
  FrmMain window(shell);
  if (!window.Load()) return 0;
  prompter.SetParentWindow(&window);
  window.show();
  return QApplication::exec();
}

}  // namespace kelvane
