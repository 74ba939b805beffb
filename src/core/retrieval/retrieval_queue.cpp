/*
 * Gathers retrieval items from the selection, one row, a typed address, a caller's list, or
 * earlier failures and paused rows, and funnels them all into Start. Start resets the per-batch
 * state, hands the items to the shared ParallelRetrieval, holds a BusyScope and disables the
 * inputs. The batch's signals then drive the per-item handlers by batch index. items_, and rows_
 * when it is not empty, are indexed by that batch index. OnFinished keeps the failed items for a
 * retry, writes the status line, re-enables the inputs and releases the BusyScope.
 */
#include "core/retrieval/retrieval_queue.h"

#include "core/lists/downloaded_file.h"
#include "core/lists/workspace.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/prompter.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"

namespace kelvane {

// transfers_ is built on the same batch object that these connections listen to. Resumed and
// skipped items are only recorded here and are counted when they end.
RetrievalQueue::RetrievalQueue(const Parts& parts, QObject* parent)
    : QObject(parent), parts_(parts), transfers_(parts.batch) {
  ParallelRetrieval& batch = parts_.batch;
  connect(&batch, &ParallelRetrieval::ItemStarted, this,
          [this](int index, const QString&) { OnItemStarted(index); });
  connect(&batch, &ParallelRetrieval::ItemEnded, this, &RetrievalQueue::OnItemEnded);
  connect(&batch, &ParallelRetrieval::ItemResumed, this,
          [this](int index, const QString&, qint64) { resumed_.insert(index); });
  connect(&batch, &ParallelRetrieval::ItemSkipped, this,
          [this](int index, const QString&) { skipped_.insert(index); });
  connect(&batch, &ParallelRetrieval::Finished, this, &RetrievalQueue::OnFinished);
}

// Scanning top to bottom keeps item_rows[i] as the row of items[i], which OnItemStarted and
// OnItemEnded rely on.
bool RetrievalQueue::RetrieveSelected() {
  const RowList& rows = parts_.workspace.elements_list;
  QList<RetrievalItem> items;
  QList<int> item_rows;
  for (int row = 0; row < rows.Count(); ++row) {
    if (!rows.Selected(row)) continue;
    items << ItemOfRow(row);
    item_rows << row;
  }
  if (items.isEmpty()) return false;
  return Start(items, item_rows);
}

// No rows are passed, so a single row neither changes the selection nor disables the elements
// list.
bool RetrievalQueue::RetrieveRow(int row) {
  const RowList& rows = parts_.workspace.elements_list;
  if (row < 0 || row >= rows.Count()) return false;
  return Start({ItemOfRow(row)}, {});
}

// A negative size from the row means none is known, and the listing's size takes its place; the
// time always comes from the listing.
RetrievalItem RetrievalQueue::ItemOfRow(int row) const {
  const RowList& rows = parts_.workspace.elements_list;
  RetrievalItem item{rows.Text(row), rows.Size(row)};
  if (!parts_.listed) return item;
  const ListedFile listed = parts_.listed(item.address);
  if (item.listed_size < 0) item.listed_size = listed.size;
  item.listed_time = listed.modified;
  return item;
}

// Running is checked before prompting, so no dialog opens while a batch runs.
void RetrievalQueue::RetrieveManually() {
  if (Running()) return;
  const QString address = parts_.prompter.Input(kManualPrompt, kManualTitle);
  if (address.isEmpty()) return;
  Start({RetrievalItem{address}}, {});
}

bool RetrievalQueue::Retrieve(const QList<RetrievalItem>& items) { return Start(items, {}); }

// The rows are all or nothing: if any failed row was deleted or now holds another address, the
// items go without rows. failed_rows_ may be empty while items exist, and then item_rows stays
// empty.
bool RetrievalQueue::RetryFailed() {
  if (Running() || failed_items_.isEmpty()) return false;
  const RowList& rows = parts_.workspace.elements_list;
  QList<int> item_rows;
  for (int i = 0; i < failed_rows_.size(); ++i) {
    const int row = failed_rows_[i];
    if (row < 0 || row >= rows.Count() || rows.Text(row) != failed_items_[i].address) {
      item_rows.clear();  // the list changed since: the items go by their addresses
      break;
    }
    item_rows << row;
  }
  // The queue's rows of the failed items take them again.
  QList<int> queue_rows;
  // LastBatchRow gives -1 for an index with no queue row, and then none of the rows is refilled.
  for (const int index : std::as_const(failed_indexes_))
    queue_rows << transfers_.LastBatchRow(index);
  if (!queue_rows.contains(-1)) transfers_.FillRowsNext(queue_rows);
  return Start(failed_items_, item_rows);
}

// Rows that cannot be retried, and rows given twice, are dropped; for example, rows {3, 3, 5}
// become {3, 5} when both can be retried.
bool RetrievalQueue::RetryRows(const QList<int>& rows) {
  if (Running()) return false;
  QList<int> taken;
  QList<RetrievalItem> items;
  for (const int row : rows) {
    if (!transfers_.CanRetry(row) || taken.contains(row)) continue;
    taken << row;
    items << transfers_.ItemOf(row);
  }
  if (items.isEmpty()) return false;
  transfers_.FillRowsNext(taken);
  return Start(items, {});
}

// The transfer model is marked before the batch is stopped.
bool RetrievalQueue::Pause() {
  if (!Running()) return false;
  transfers_.MarkPausing();
  parts_.batch.Stop();
  return true;
}

bool RetrievalQueue::ResumePaused() { return RetryRows(transfers_.PausedRows()); }

// The per-batch state is cleared here. busy_ holds its BusyScope until OnFinished resets it. The
// elements list is disabled only when the items are its selection, and the address box always is.
bool RetrievalQueue::Start(const QList<RetrievalItem>& items, const QList<int>& rows) {
  if (Running()) return false;
  items_ = items;
  rows_ = rows;
  counts_ = BatchCounts();
  resumed_.clear();
  skipped_.clear();
  failed_indexes_.clear();
  last_failure_.clear();
  ParallelRetrieval& batch = parts_.batch;
  batch.SetItems(items);
  batch.SetConnections(parts_.connections ? parts_.connections() : 1);
  busy_.emplace(parts_.buttons);
  if (!rows_.isEmpty()) SetElementsEnabled(false);
  SetAddressEnabled(false);
  return batch.Start();
}

// With no rows (not the selection), the index is past rows_ and nothing changes.
void RetrievalQueue::OnItemStarted(int index) {
  // A row leaves the selection as it is taken.
  if (index < rows_.size()) parts_.workspace.elements_list.SetSelected(rows_[index], false);
}

// An item that was skipped ends as done but is not previewed or listed again. A failure's text is
// kept for the batch summary.
void RetrievalQueue::OnItemEnded(int index, const OperationResult& result) {
  const QString address = items_.value(index).address;
  CountEnded(index, result);
  if (result.IsDone() && skipped_.contains(index)) {
    parts_.status.SetStatus(1, kDone);
  } else if (result.IsDone()) {
    parts_.preview.ShowRetrieved(parts_.settings.destination + result.item);
    ListRetrieved(result.item);
    parts_.status.SetStatus(1, kDone);
  } else if (result.IsFailed()) {
    last_failure_ = RetrievalFailureText(address, result.reason);
    parts_.status.SetFailure(last_failure_);
    // A failed row stays selected, so that the user sees which and can try again.
    if (index < rows_.size()) parts_.workspace.elements_list.SetSelected(rows_[index], true);
  }
  emit ItemEnded(index, address, result);
}

// Failure is tested first, and skipped is tested before retrieved, so a skipped item is never
// counted as retrieved; resumed items are counted within retrieved.
void RetrievalQueue::CountEnded(int index, const OperationResult& result) {
  if (result.IsFailed()) {
    ++counts_.failed;
    failed_indexes_ << index;
  } else if (result.IsDone() && skipped_.contains(index)) {
    ++counts_.skipped;
  } else if (result.IsDone()) {
    ++counts_.retrieved;
    if (resumed_.contains(index)) ++counts_.resumed;
  }
}

// The failed items of the batch that ended are the ones Retry failed takes.
void RetrievalQueue::KeepFailed() {
  // The signal is emitted only when having failed items changes, so the old value is taken before
  // the lists are cleared.
  const bool had_failed = HasFailed();
  failed_items_.clear();
  failed_rows_.clear();
  for (const int index : failed_indexes_) {
    failed_items_ << items_.value(index);
    if (index < rows_.size()) failed_rows_ << rows_[index];
  }
  // If some failed items had no row, all rows are dropped so that the two lists stay parallel by
  // position.
  if (failed_rows_.size() != failed_items_.size()) failed_rows_.clear();
  if (HasFailed() != had_failed) emit HasFailedChanged(HasFailed());
}

// Failed items are kept even after a stop, but a stopped batch gets no summary. A lone retrieved
// item writes kDone.
void RetrievalQueue::OnFinished(const OperationResult& result) {
  parts_.status.SetStatus(2, QString());
  KeepFailed();
  if (!result.IsStopped()) {
    if (BatchSummaryWanted(counts_)) {
      ShowBatchSummary();
    } else if (counts_.retrieved == 1) {
      parts_.status.SetStatus(1, kDone);
    }
  }
  // rows_ is cleared before the lists are enabled again, so the next batch does not inherit this
  // batch's rows.
  rows_.clear();
  SetElementsEnabled(true);
  SetAddressEnabled(true);
  busy_.reset();
  emit Finished(result);
}

// With failures, the summary ends with the last failure's reason and is shown as a failure rather
// than as status.
void RetrievalQueue::ShowBatchSummary() {
  QString summary = BatchSummaryText(counts_);
  if (counts_.failed > 0) {
    summary += kBatchFailedKept + last_failure_ + u')';
    parts_.status.SetFailure(summary);
  } else {
    parts_.status.SetStatus(1, summary);
  }
}

void RetrievalQueue::ListRetrieved(const QString& name) {
  AddDownloadedFile(parts_.workspace.files_list,
                    DownloadedFile{name, parts_.settings.destination + name});
  UpdateFilesHeader();
}

void RetrievalQueue::UpdateFilesHeader() {
  const RowList& files = parts_.workspace.files_list;
  parts_.status.SetHeaderText(StatusModel::Header::Files, FilesDownloadedHeader(files.Count()));
}

// Emits only on a real change, so repeated calls with the same value send no signals.
void RetrievalQueue::SetElementsEnabled(bool enabled) {
  if (elements_enabled_ == enabled) return;
  elements_enabled_ = enabled;
  emit ElementsListEnabledChanged(enabled);
}

void RetrievalQueue::SetAddressEnabled(bool enabled) {
  if (address_enabled_ == enabled) return;
  address_enabled_ = enabled;
  emit AddressBoxEnabledChanged(enabled);
}

}  // namespace kelvane
