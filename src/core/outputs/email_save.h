#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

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

// The address of the next "mailto:" link of `source` from `*from` on (empty
// when that link is skipped), moving `*from` past it; nullopt when none is left.
std::optional<QString> NextPageEmail(const QString& source, qsizetype* from);

// Every address the page links to, in order, as Save Email Addresses writes them.
QStringList PageEmailAddresses(const QString& source);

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
