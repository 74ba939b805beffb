#include "core/retrieval/retrieval_queue.h"

#include "core/lists/downloaded_file.h"
#include "core/lists/workspace.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/prompter.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"

namespace kelvane {

RetrievalQueue::RetrievalQueue(const Parts& parts, QObject* parent)
    : QObject(parent), parts_(parts) {
  ParallelRetrieval& batch = parts_.batch;
  connect(&batch, &ParallelRetrieval::ItemStarted, this,
          [this](int index, const QString&) { OnItemStarted(index); });
  connect(&batch, &ParallelRetrieval::ItemEnded, this, &RetrievalQueue::OnItemEnded);
  connect(&batch, &ParallelRetrieval::Finished, this, &RetrievalQueue::OnFinished);
}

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

bool RetrievalQueue::RetrieveRow(int row) {
  const RowList& rows = parts_.workspace.elements_list;
  if (row < 0 || row >= rows.Count()) return false;
  return Start({ItemOfRow(row)}, {});
}

RetrievalItem RetrievalQueue::ItemOfRow(int row) const {
  const RowList& rows = parts_.workspace.elements_list;
  RetrievalItem item{rows.Text(row), rows.Size(row)};
  if (!parts_.listed) return item;
  const ListedFile listed = parts_.listed(item.address);
  if (item.listed_size < 0) item.listed_size = listed.size;
  item.listed_time = listed.modified;
  return item;
}

void RetrievalQueue::RetrieveManually() {
  if (Running()) return;
  const QString address = parts_.prompter.Input(kManualPrompt, kManualTitle);
  if (address.isEmpty()) return;
  Start({RetrievalItem{address}}, {});
}

bool RetrievalQueue::Retrieve(const QList<RetrievalItem>& items) { return Start(items, {}); }

bool RetrievalQueue::Start(const QList<RetrievalItem>& items, const QList<int>& rows) {
  if (Running()) return false;
  items_ = items;
  rows_ = rows;
  retrieved_ = 0;
  failed_ = 0;
  last_failure_.clear();
  ParallelRetrieval& batch = parts_.batch;
  batch.SetItems(items);
  batch.SetConnections(parts_.connections ? parts_.connections() : 1);
  busy_.emplace(parts_.buttons);
  if (!rows_.isEmpty()) SetElementsEnabled(false);
  SetAddressEnabled(false);
  return batch.Start();
}

void RetrievalQueue::OnItemStarted(int index) {
  // A row leaves the selection as it is taken.
  if (index < rows_.size()) parts_.workspace.elements_list.SetSelected(rows_[index], false);
}

void RetrievalQueue::OnItemEnded(int index, const OperationResult& result) {
  const QString address = items_.value(index).address;
  if (result.IsDone()) {
    ++retrieved_;
    parts_.preview.ShowRetrieved(parts_.settings.destination + result.item);
    ListRetrieved(result.item);
    parts_.status.SetStatus(1, kDone);
  } else if (result.IsFailed()) {
    ++failed_;
    last_failure_ = RetrievalFailureText(address, result.reason);
    parts_.status.SetFailure(last_failure_);
    // A failed row stays selected, so that the user sees which and can try again.
    if (index < rows_.size()) parts_.workspace.elements_list.SetSelected(rows_[index], true);
  }
  emit ItemEnded(index, address, result);
}

void RetrievalQueue::OnFinished(const OperationResult& result) {
  parts_.status.SetStatus(2, QString());
  if (!result.IsStopped()) {
    if (retrieved_ + failed_ > 1) {
      ShowBatchSummary();
    } else if (retrieved_ == 1) {
      parts_.status.SetStatus(1, kDone);
    }
  }
  rows_.clear();
  SetElementsEnabled(true);
  SetAddressEnabled(true);
  busy_.reset();
  emit Finished(result);
}

void RetrievalQueue::ShowBatchSummary() {
  QString summary = kBatchSummary.arg(retrieved_).arg(failed_);
  if (failed_ > 0) {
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
