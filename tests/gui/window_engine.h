#pragma once

#include "core/setup/setup_state.h"
#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/main_window.h"
#include "gui/web_engine_browser.h"
#include "platform/desktop_type_icons.h"

namespace kelvane::testing {

// The engine over a test's main window, built as the program builds it.
struct WindowEngine {
  WindowEngine(ShellController& shell, MainWindow& window)
      : setup_state(shell.RunningOperations()),
        browser(window.Browser()),
        engine(EngineFace{shell, browser, icons, setup_state}) {}

  SetupStateOwner setup_state;
  DesktopTypeIcons icons;
  WebEngineBrowser browser;
  Engine engine;
};

}  // namespace kelvane::testing
