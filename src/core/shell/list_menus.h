#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace kelvane {

class Commands;
class Prompter;
class RowList;
class ShellOpener;
class StatusModel;

// The context menus of the elements list and the downloaded-files list: which
// entries they show, which are enabled, and what each does to the rows it
// applies to (the selected rows, or else the row under the pointer).
enum class ListAction {
  CopyAddress,
  Open,
  OpenFolder,
  Retrieve,
  RetryFailed,
  RemoveFromList,
  DeleteFile,  // a downloaded file's row leaves the list and its file the disk
};

struct ListMenuEntry {
  ListAction action;
  QString caption;
  bool enabled;
};

class ListMenus {
 public:
  enum class Which { Elements, Files };

  ListMenus(RowList& elements, RowList& files, StatusModel& status, Commands& commands,
            ShellOpener& opener, Prompter& prompter);

  // Whether the last batch left failed items for Retry Failed.
  void SetFailedToRetry(std::function<bool()> failed_to_retry) {
    failed_to_retry_ = std::move(failed_to_retry);
  }

  // The entries for a menu opened over `row` (-1: over no row). `busy`: an
  // operation runs, so nothing that starts one is offered.
  QList<ListMenuEntry> Entries(Which which, int row, bool busy) const;

  // Runs an entry. Copy Address returns the text for the clipboard (one
  // address a line); the other actions return an empty text.
  QString Run(Which which, ListAction action, int row);

  // The addresses or paths that a drag out of the list carries.
  QStringList Targets(Which which, int row) const;

 private:
  RowList& List(Which which) const;
  QList<int> Rows(Which which, int row) const;
  QString Target(Which which, int row) const;
  void Remove(Which which, const QList<int>& rows);

  RowList& elements_;
  RowList& files_;
  StatusModel& status_;
  Commands& commands_;
  ShellOpener& opener_;
  Prompter& prompter_;
  std::function<bool()> failed_to_retry_;
};

}  // namespace kelvane
