#pragma once

#include <QString>

namespace kelvane {

class Operations;
struct Workspace;
class PreviewState;
class Prompter;
class ShellOpener;
class StatusModel;

// The list of files retrieved during this run: the views preview the current
// row's file (a click, the arrow keys), a double-click opens it with the
// desktop, Delete or Backspace deletes the selected files from the
// destination directory and from the list.
class DownloadedFiles {
 public:
  // Delete and Backspace both delete; any other key leaves the files alone.
  enum class Key { Delete, Other };

  DownloadedFiles(Operations& operations, StatusModel& status, Workspace& workspace,
                  Prompter& prompter, ShellOpener& opener, PreviewState& preview);

  void RowClicked();
  // The current row changed (a click, an arrow key): the views show its file.
  void CurrentRowMoved();
  void RowDoubleClicked();
  // A key pressed in the list, by its key code (46 Delete, 8 Backspace).
  void KeyDown(Key key);
  // The Delete File command: the Delete key.
  void DeleteCommand() { KeyDown(Key::Delete); }

 private:
  QString PathOf(int row) const;
  // The views show the current row's file, or nothing without a current row.
  void ShowCurrent();
  // True when at least one file went.
  bool DeleteSelected();
  bool DeleteRow(int row);

  Operations& operations_;
  StatusModel& status_;
  Workspace& workspace_;
  Prompter& prompter_;
  ShellOpener& opener_;
  PreviewState& preview_;
  bool deleting_ = false;  // rows removed one by one move the current row
};

}  // namespace kelvane
