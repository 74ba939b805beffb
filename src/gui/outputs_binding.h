#pragma once

#include <QString>
#include <functional>

#include "core/harvest/element_sizes.h"
#include "core/outputs/email_save.h"
#include "core/outputs/finder.h"
#include "core/outputs/list_export.h"
#include "gui/gui_file_dialogs.h"

namespace kelvane {

class FrmMain;
class HttpClient;
class ShellController;
struct Workspace;

// The size check, Save Email Addresses, Export, Open File and Find, built
// over the run's objects and attached to the window's commands.
class OutputsBinding {
 public:
  OutputsBinding(FrmMain& window, ShellController& shell, Workspace& workspace,
                 HttpClient& http_client);

  // What the connect step calls after a connect: the size check when the page
  // sizes are to be shown.
  std::function<void()> SizeCheckHook();
  // Open File hands the local page's address to this (the connect step's
  // OpenAddress), after setting it as the current address.
  void SetOpenAddress(std::function<void(const QString&)> open_address);

  ElementSizes& Sizes() { return sizes_; }
  Finder& Find() { return finder_; }

 private:
  void ShowFindWindow();

  FrmMain& window_;
  ShellController& shell_;
  GuiFileDialogs dialogs_;
  ElementSizes sizes_;
  EmailSave email_;
  ListExport export_;
  LocalOpen open_;
  Finder finder_;
};

}  // namespace kelvane
