#pragma once

#include <QString>

#include "core/outputs/page_emails.h"

#include "core/shell/operation_result.h"

namespace kelvane {

class FileDialogs;
class Prompter;
class StatusModel;
struct RunState;

// Save Email Addresses: every address the current page links to, one a line,
// into a file the user chooses.
class EmailSave {
 public:
  EmailSave(RunState& run, StatusModel& status, Prompter& prompter, FileDialogs& dialogs);

  void menuSave();

 private:
  // Writes the page's addresses, counting them in `count`; a failure says why.
  OperationResult WriteAddresses(const QString& path, int* count);

  RunState& run_;
  StatusModel& status_;
  Prompter& prompter_;
  FileDialogs& dialogs_;
};

}  // namespace kelvane
