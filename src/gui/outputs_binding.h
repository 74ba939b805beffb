#pragma once

#include "core/outputs/email_save.h"
#include "core/outputs/finder.h"
#include "core/outputs/list_export.h"
#include "gui/gui_file_dialogs.h"

namespace kelvane {

class Engine;
class MainWindow;
class ShellController;

// Save Email Addresses, Export, Open File and Find, built over the engine's
// lists and attached to the window's commands. Open File opens the chosen
// page through the engine's connect step.
class OutputsBinding {
 public:
  OutputsBinding(MainWindow& window, Engine& engine);

  Finder& Find() { return finder_; }

 private:
  void ShowFindWindow();

  MainWindow& window_;
  ShellController& shell_;
  GuiFileDialogs dialogs_;
  EmailSave email_;
  ListExport export_;
  LocalOpen open_;
  Finder finder_;
};

}  // namespace kelvane
