/*
 * Builds and runs the context menus of the elements list and the downloaded-files list. Entries
 * works out which rows a menu applies to, and enables each entry by how many rows there are and
 * whether an operation is busy. Run applies the chosen action to those same rows: it hands
 * retrieval, deletion and retry to Commands, and opens targets through the shell opener. Removing
 * rows also updates the list's header count.
 */
#include "core/shell/list_menus.h"

#include <QFileInfo>
#include <algorithm>

#include "core/lists/downloaded_file.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/shell_open.h"
#include "core/run/status_model.h"
#include "core/shell/commands.h"

namespace kelvane {
namespace {

const QString kCopyAddress = QStringLiteral("&Copy Address");
const QString kCopyPath = QStringLiteral("&Copy Path");
const QString kOpen = QStringLiteral("&Open");
const QString kOpenFolder = QStringLiteral("Open Containing &Folder");
const QString kRetrieve = QStringLiteral("&Retrieve");
const QString kRemove = QStringLiteral("Re&move from List");
const QString kDeleteFile = QStringLiteral("&Delete File");
const QString kRetryFailed = QStringLiteral("Retry &Failed");

}  // namespace

ListMenus::ListMenus(RowList& elements, RowList& files, StatusModel& status, Commands& commands,
                     ShellOpener& opener, Prompter& prompter)
    : elements_(elements),
      files_(files),
      status_(status),
      commands_(commands),
      opener_(opener),
      prompter_(prompter) {}

RowList& ListMenus::List(Which which) const {
  return which == Which::Elements ? elements_ : files_;
}

// The selection when the pointer is over a selected row (or no row), else that row alone.
QList<int> ListMenus::Rows(Which which, int row) const {
  const RowList& list = List(which);
  // An unselected row in range means that row alone; a selected row, or an index such as -1, means
  // the whole selection, which may be empty.
  if (row >= 0 && row < list.Count() && !list.Selected(row)) return {row};
  return list.SelectedRows();
}

QString ListMenus::Target(Which which, int row) const {
  const RowList& list = List(which);
  if (which == Which::Elements) return ElementList::At(list, row).address;
  return DownloadedFileAt(list, row).path;
}

QList<ListMenuEntry> ListMenus::Entries(Which which, int row, bool busy) const {
  const QList<int> rows = Rows(which, row);
  const bool any = !rows.isEmpty();
  const bool one = rows.size() == 1;
  if (which == Which::Elements) {
    // Retry Failed depends on the last batch rather than on the rows, and stays off while no probe
    // is set.
    const bool failed = failed_to_retry_ && failed_to_retry_();
    return {{ListAction::CopyAddress, kCopyAddress, any},
            {ListAction::Open, kOpen, one},
            {ListAction::Retrieve, kRetrieve, any && !busy},
            {ListAction::RetryFailed, kRetryFailed, failed && !busy},
            {ListAction::RemoveFromList, kRemove, any && !busy}};
  }
  // For files, the copy entry carries the Path caption but the same CopyAddress action.
  return {{ListAction::CopyAddress, kCopyPath, any},
          {ListAction::Open, kOpen, one},
          {ListAction::OpenFolder, kOpenFolder, one},
          {ListAction::RemoveFromList, kRemove, any && !busy},
          {ListAction::DeleteFile, kDeleteFile, any && !busy}};
}

QStringList ListMenus::Targets(Which which, int row) const {
  QStringList targets;
  for (int each : Rows(which, row)) targets << Target(which, each);
  return targets;
}

QString ListMenus::Run(Which which, ListAction action, int row) {
  // The failed items are the last batch's, whatever the rows.
  if (action == ListAction::RetryFailed) {
    commands_.RetryFailed();
    return {};
  }
  const QList<int> rows = Rows(which, row);
  // With no rows, every remaining action does nothing and returns an empty text.
  if (rows.isEmpty()) return {};
  switch (action) {
    case ListAction::CopyAddress:
      return Targets(which, row).join(u'\n');
    case ListAction::Open:
      // Open and Open Folder use only the first row; Entries enables them only for a single row.
      ShellOpen(opener_, prompter_, Target(which, rows.first()));
      break;
    case ListAction::OpenFolder:
      // Opens the directory that holds the file, not the file itself.
      ShellOpen(opener_, prompter_, QFileInfo(Target(which, rows.first())).absolutePath());
      break;
    case ListAction::Retrieve:
      // The retrieval takes the selection: the row under the pointer becomes it.
      if (rows != elements_.SelectedRows()) {
        elements_.DeselectAll();
        elements_.SetSelected(rows.first(), true);
      }
      commands_.RetrieveSelected();
      break;
    case ListAction::RemoveFromList:
      Remove(which, rows);
      break;
    case ListAction::DeleteFile:
      // Delete File takes the selection: the row under the pointer becomes it.
      if (which != Which::Files) break;
      if (rows != files_.SelectedRows()) {
        files_.DeselectAll();
        files_.SetSelected(rows.first(), true);
      }
      commands_.DeleteFile();
      break;
    case ListAction::RetryFailed:
      break;
  }
  return {};
}

void ListMenus::Remove(Which which, const QList<int>& rows) {
  RowList& list = List(which);
  QList<int> descending = rows;
  // Removing from the highest index down keeps the indexes still to come valid; e.g. rows {2, 5}
  // remove 5, then 2.
  std::sort(descending.begin(), descending.end(), std::greater<>());
  for (int row : descending) list.Remove(row);
  if (which == Which::Elements) {
    // The header shows the count left after the removal, e.g. "  Elements (3)".
    status_.SetHeaderText(StatusModel::Header::Elements,
                          QStringLiteral("  Elements (%1)").arg(list.Count()));
  } else {
    status_.SetHeaderText(StatusModel::Header::Files, FilesDownloadedHeader(list.Count()));
  }
}

}  // namespace kelvane
