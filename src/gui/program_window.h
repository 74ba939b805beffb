#pragma once

#include "core/retrieval/downloaded_files_keeper.h"
#include "core/setup/setup_state.h"
#include "core/shell/list_menus.h"
#include "core/shell/setup_load_steps.h"
#include "engine/engine.h"
#include "gui/browser_profile.h"
#include "gui/desktop_type_icons.h"
#include "gui/element_table_binding.h"
#include "gui/harvest_window_binding.h"
#include "gui/list_menu_binding.h"
#include "gui/main_window.h"
#include "gui/outputs_binding.h"
#include "gui/override_cursor_display.h"
#include "gui/retrieval_binding.h"
#include "gui/setup_dialog_opener.h"
#include "gui/transfer_queue_binding.h"
#include "gui/tray_binding.h"
#include "gui/web_engine_browser.h"

namespace kelvane {

class SettingsStore;
class ShellController;

// Everything the desktop program builds over its shell once it knows it is the
// only instance: the setup state, the main window, the browser, the engine,
// and the bindings between window and engine. The program and its window
// tests build it alike; loading and showing the window is left to them.
struct ProgramWindow {
  explicit ProgramWindow(ShellController& shell);
  ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  ShellController& shell;
  OverrideCursorDisplay pointer_display;
  SetupStateOwner setup_state;
  SetupLoadSteps setup;
  DesktopTypeIcons type_icons;
  BrowserProfile browser_profile;  // before the window: it outlives the browser's pages
  MainWindow window;
  WebEngineBrowser browser;
  Engine engine;
  // The window's lists show the engine's before any binding watches their selection.
  struct ListsShown {
    ListsShown(MainWindow& window, Engine& engine, SettingsStore& store);
    std::unique_ptr<ElementTableBinding> table_binding;  // goes before the window
  } lists_shown;
  HarvestWindowBinding harvest;
  OutputsBinding outputs;
  RetrievalBinding retrieval;
  TransferQueueBinding transfer_queue;
  TrayBinding tray;
  // The downloaded files' rows, kept from run to run in the program's data folder.
  DownloadedFilesKeeper downloaded_files;
  ListMenus list_menus;
  ListMenuBinding list_menu_binding;
  SetupOpener setup_opener;
};

}  // namespace kelvane
