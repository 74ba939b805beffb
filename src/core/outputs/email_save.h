#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

class FileDialogs;
class Prompter;
class StatusModel;
struct RunState;

// The address that one "mailto:" link gives, from the text that follows the
// "mailto:" up to the end of the page; empty when the link is skipped (it
// runs on to a "/" or "\" before any double quote, or holds no "@" with a "."
// after it) or when nothing is left of it as plain text.
QString EmailFromLink(QStringView rest);

// Save Email Addresses: every address the current page links to, one a line,
// into a file the user chooses.
class EmailSave {
 public:
  EmailSave(RunState& run, StatusModel& status, Prompter& prompter, FileDialogs& dialogs);

  void menuSave();

 private:
  // Writes the page's addresses; the count, or -1 when the file failed.
  int WriteAddresses(const QString& path);

  RunState& run_;
  StatusModel& status_;
  Prompter& prompter_;
  FileDialogs& dialogs_;
};

}  // namespace kelvane
