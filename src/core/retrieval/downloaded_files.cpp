/*
 * Handles the downloaded-files list. A click or a move of the current row previews that row's
 * file, a double-click opens it with the desktop, and Delete removes the selected files from disk
 * and from the list. Deletion runs inside an OperationScope, so a stop request ends the loop.
 * While rows vanish, deleting_ mutes CurrentRowMoved, so the preview is redrawn only once, after
 * the loop. Each removal refreshes the Files header with the new row count.
 */
#include "core/retrieval/downloaded_files.h"

#include <QFile>
#include <QFileInfo>

#include "core/lists/downloaded_file.h"
#include "core/lists/workspace.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"
#include "core/run/shell_open.h"
#include "core/run/status_model.h"

namespace kelvane {

DownloadedFiles::DownloadedFiles(Operations& operations, StatusModel& status,
                                 Workspace& workspace, Prompter& prompter, ShellOpener& opener,
                                 PreviewState& preview)
    : operations_(operations),
      status_(status),
      workspace_(workspace),
      prompter_(prompter),
      opener_(opener),
      preview_(preview) {}

QString DownloadedFiles::PathOf(int row) const {
  return DownloadedFileAt(workspace_.files_list, row).path;
}

void DownloadedFiles::RowClicked() {
  const int row = workspace_.files_list.CurrentRow();
  // Without a current row (-1), a click leaves the views and the status as they are.
  if (row < 0) return;
  preview_.ShowListed(workspace_.files_list.Text(row), PathOf(row));
  // Why the last retrieval failed stays readable after the click.
  if (!status_.FailureShown()) status_.SetStatus(1, kDone);
}

void DownloadedFiles::CurrentRowMoved() {
  // Row moves caused by Remove during a deletion are ignored; KeyDown shows the final current row
  // once the loop is over.
  if (!deleting_) ShowCurrent();
}

void DownloadedFiles::ShowCurrent() {
  const int row = workspace_.files_list.CurrentRow();
  if (row < 0) {
    preview_.ClearViews();
    return;
  }
  preview_.ShowListed(workspace_.files_list.Text(row), PathOf(row));
}

void DownloadedFiles::RowDoubleClicked() {
  const int row = workspace_.files_list.CurrentRow();
  if (row >= 0) ShellOpen(opener_, prompter_, PathOf(row));
}

void DownloadedFiles::KeyDown(Key key) {
  if (key != Key::Delete || workspace_.files_list.SelectedCount() == 0) return;
  deleting_ = true;
  const bool deleted = DeleteSelected();
  deleting_ = false;
  // A file kept keeps its preview; after a deletion the views follow the current row.
  if (deleted) ShowCurrent();
}

bool DownloadedFiles::DeleteSelected() {
  RowList& files = workspace_.files_list;
  // A single selected file gets its own Yes/No/Cancel box naming it. Several files get one
  // confirmation for all, after which every selected row is deleted without further questions.
  const bool one = files.SelectedCount() == 1;
  if (!one) {
    const auto answer = prompter_.Message(kDeleteAll, Prompter::Buttons::YesNoCancel);
    if (answer != Prompter::Answer::Yes) return false;
  }
  bool deleted = false;
  OperationScope operation(operations_);
  // Starting at Yes lets the several-files path delete without asking; the one-file path
  // overwrites the answer for its row.
  Prompter::Answer answer = Prompter::Answer::Yes;
  int row = 0;
  // row moves on only past rows that stay, because a removed row lets the next one slide into the
  // same index. For example, with rows 0 to 3 and rows 1 and 2 selected, row 1 is removed, the old
  // row 2 becomes row 1, and it is checked next.
  while (row < files.Count() && answer != Prompter::Answer::Cancel && !operation.Stopped()) {
    if (!files.Selected(row)) {
      ++row;
      continue;
    }
    if (one) {
      answer = prompter_.Message(kDeleteOne + files.Text(row) + kDeleteOneEnd,
                                 Prompter::Buttons::YesNoCancel);
    }
    if (answer == Prompter::Answer::Yes) {
      if (DeleteRow(row)) {
        deleted = true;
      } else {
        // A file that cannot be removed is reported and passed over; the loop goes on with the
        // answer unchanged.
        prompter_.Message(kUnableToDelete + files.Text(row));
        ++row;
      }
    } else if (answer == Prompter::Answer::No) {
      ++row;
    } else {
      break;  // Cancel, or a box closed without an answer
    }
  }
  return deleted;
}

bool DownloadedFiles::DeleteRow(int row) {
  const QString path = PathOf(row);
  // A row whose file is already gone goes without a word.
  const QFileInfo info(path);
  // QFileInfo::exists follows links, so a dangling symlink reports false; isSymLink makes sure the
  // link itself is removed too.
  if (info.exists() || info.isSymLink()) {
    if (!QFile::remove(path)) return false;
  }
  // The row goes only once its file is gone, or was already missing.
  workspace_.files_list.Remove(row);
  status_.SetHeaderText(StatusModel::Header::Files,
                        FilesDownloadedHeader(workspace_.files_list.Count()));
  return true;
}

}  // namespace kelvane
