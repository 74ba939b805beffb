#pragma once

#include <QString>

namespace kelvane {

class Operations;
struct Workspace;
class PreviewState;
class Prompter;
class ShellOpener;
class StatusModel;

// The list of files retrieved during this run: a click previews a file, a
// double-click opens it with the desktop, Delete or Backspace deletes the
// selected files from the destination directory and from the list.
class DownloadedFiles {
 public:
  // Delete and Backspace both delete; any other key only ends the preview.
  enum class Key { Delete, Other };

  DownloadedFiles(Operations& operations, StatusModel& status, Workspace& workspace,
                  Prompter& prompter, ShellOpener& opener, PreviewState& preview);

  void RowClicked();
  void RowDoubleClicked();
  // A key pressed in the list, by its key code (46 Delete, 8 Backspace).
  void KeyDown(Key key);
  // The Delete File command: the Delete key.
  void DeleteCommand() { KeyDown(Key::Delete); }

 private:
  QString PathOf(int row) const;
  void DeleteSelected();
  bool DeleteRow(int row);

  Operations& operations_;
  StatusModel& status_;
  Workspace& workspace_;
  Prompter& prompter_;
  ShellOpener& opener_;
  PreviewState& preview_;
};

}  // namespace kelvane
