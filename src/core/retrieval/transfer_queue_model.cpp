/*
 * Keeps one table row per retrieved item, updated from ParallelRetrieval's signals, and maps each
 * item index of the running batch to its row through batch_rows_. A batch's start either refills
 * rows named by FillRowsNext or appends new ones; the items' start, progress, retries and end then
 * change each row's state and emit StateChanged. Byte progress only marks a range of rows that a
 * single-shot timer repaints later, while state changes repaint at once. When a batch finishes,
 * its mapping moves to last_rows_ and the oldest rows beyond kKeptRows are dropped.
 */
#include "core/retrieval/transfer_queue_model.h"

#include <QUrl>
#include <algorithm>
#include <functional>

#include "core/retrieval/retrieval_progress.h"
#include "core/run/progress_line.h"

namespace kelvane {
namespace {

// Progress is repainted at most this often: a fast batch reports thousands of
// pieces a second.
constexpr int kRepaintMs = 100;

// States an item holds before the batch has reported its end.
bool InBatch(TransferState state) {
  return state == TransferState::Waiting || state == TransferState::Running ||
         state == TransferState::Resumed;
}

}  // namespace

QString TransferStateText(TransferState state) {
  switch (state) {
    case TransferState::Waiting:
      return QStringLiteral("waiting");
    case TransferState::Running:
      return QStringLiteral("running");
    case TransferState::Resumed:
      return QStringLiteral("resumed");
    case TransferState::Done:
      return QStringLiteral("done");
    case TransferState::Skipped:
      return QStringLiteral("skipped");
    case TransferState::Failed:
      return QStringLiteral("failed");
    case TransferState::Stopped:
      return QStringLiteral("stopped");
    case TransferState::Paused:
      return QStringLiteral("paused");
  }
  return QString();
}

TransferQueueModel::TransferQueueModel(ParallelRetrieval& batch, QObject* parent)
    : QAbstractTableModel(parent), batch_(batch) {
  // Single-shot, so a repaint fires once per 100 ms window and MarkProgressed arms it again.
  repaint_.setSingleShot(true);
  repaint_.setInterval(kRepaintMs);
  connect(&repaint_, &QTimer::timeout, this, &TransferQueueModel::ShowProgressed);
  connect(&batch, &ParallelRetrieval::BatchBegun, this, &TransferQueueModel::OnBatchBegun);
  connect(&batch, &ParallelRetrieval::ItemStarted, this, &TransferQueueModel::OnStarted);
  // The lambdas drop the name arguments the handlers do not use.
  connect(&batch, &ParallelRetrieval::ItemResumed, this,
          [this](int index, const QString&, qint64 offset) { OnResumed(index, offset); });
  connect(&batch, &ParallelRetrieval::ItemProgress, this, &TransferQueueModel::OnProgress);
  connect(&batch, &ParallelRetrieval::ItemRetrying, this,
          [this](int index, const QString&, int seconds, const QString& reason) {
            OnRetrying(index, seconds, reason);
          });
  connect(&batch, &ParallelRetrieval::ItemSkipped, this,
          [this](int index, const QString&) { OnSkipped(index); });
  connect(&batch, &ParallelRetrieval::ItemEnded, this, &TransferQueueModel::OnEnded);
  connect(&batch, &ParallelRetrieval::Finished, this, &TransferQueueModel::OnFinished);
}

int TransferQueueModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TransferQueueModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TransferQueueModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return QVariant();
  const Row& row = rows_[size_t(index.row())];
  // A positive total from progress reports wins; otherwise the listed size stands.
  const qint64 size = row.total > 0 ? row.total : row.item.listed_size;
  if (role == AddressRole) return row.item.address;
  if (role == PathRole) return row.path;
  if (role == PercentRole) {
    // Finished or skipped rows read 100 whatever the byte count.
    if (row.state == TransferState::Done || row.state == TransferState::Skipped) return 100;
    if (size <= 0) return -1;
    // E.g. 250 of 1,000 bytes gives 25; the bound keeps an overlong transfer at 100.
    return int(qBound(qint64(0), row.done * 100 / size, qint64(100)));
  }
  if (role == Qt::ToolTipRole) {
    if (index.column() == State && !row.reason.isEmpty()) return row.reason;
    // Other columns' tooltip is the stored path, or the address before there is one.
    return row.path.isEmpty() ? row.item.address : row.path;
  }
  if (role != Qt::DisplayRole) return QVariant();
  const bool moving = row.state == TransferState::Running || row.state == TransferState::Resumed;
  switch (index.column()) {
    case Name:
      // The last path part of the stored file, or the address's file name before it is stored.
      return row.path.isEmpty() ? QUrl(row.item.address).fileName() : row.path.section(u'/', -1);
    case Host:
      return row.host;
    case Size:
      return size >= 0 ? ByteCountText(size) : QString();
    case Progress: {
      const QVariant percent = data(index, PercentRole);
      // Without a percentage, the bytes done so far are shown instead.
      return percent.toInt() < 0 ? ByteCountText(row.done) : percent.toString() + u'%';
    }
    case Rate:
      // Rate and time left show only while the item moves and a rate has been measured.
      if (!moving || row.bytes_per_second <= 0) return QString();
      return ByteCountText(qint64(row.bytes_per_second)) + QStringLiteral("/s");
    case TimeLeft:
      if (!moving || row.bytes_per_second <= 0 || size <= 0) return QString();
      // E.g. 10,000,000 bytes, 4,000,000 done, at 1,000,000 B/s gives 6 seconds; the remainder is
      // held at zero when more came than announced.
      return DurationText(qint64(double(qMax<qint64>(0, size - row.done)) / row.bytes_per_second));
    case State:
      if (row.state == TransferState::Failed && !row.reason.isEmpty())
        return TransferStateText(row.state) + QStringLiteral(": ") + row.reason;
      return TransferStateText(row.state);
    default:
      return QVariant();
  }
}

QVariant TransferQueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case Name:
      return QStringLiteral("Name");
    case Host:
      return QStringLiteral("Host");
    case Size:
      return QStringLiteral("Size");
    case Progress:
      return QStringLiteral("Progress");
    case Rate:
      return QStringLiteral("Rate");
    case TimeLeft:
      return QStringLiteral("Time left");
    case State:
      return QStringLiteral("State");
    default:
      return QVariant();
  }
}

bool TransferQueueModel::CanRetry(int row) const {
  // Only failed, stopped or paused rows qualify; an out-of-range row does not.
  if (row < 0 || row >= int(rows_.size())) return false;
  const TransferState state = rows_[size_t(row)].state;
  return state == TransferState::Failed || state == TransferState::Stopped ||
         state == TransferState::Paused;
}

QList<int> TransferQueueModel::PausedRows() const {
  QList<int> paused;
  for (int row = 0; row < int(rows_.size()); ++row)
    if (rows_[size_t(row)].state == TransferState::Paused) paused << row;
  return paused;
}

bool TransferQueueModel::RemoveRows(QList<int> rows) {
  // Highest first and without repeats, so each removal leaves the indices still to go unchanged:
  // removing 7 before 3 keeps 3 where it was.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Every row is checked before any goes, so a refusal removes nothing.
  for (const int row : std::as_const(rows)) {
    if (row < 0 || row >= int(rows_.size())) return false;
    if (batch_.Running() && batch_rows_.contains(row)) return false;
  }
  // Flushes pending progress repaints while their range still names the rows it was marked for.
  ShowProgressed();
  for (const int row : std::as_const(rows)) {
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    // Rows below the removed one move up a place in both maps; a removed last-batch row becomes -1
    // so LastBatchRow reports none.
    for (int& taken : batch_rows_)
      if (taken > row) --taken;
    for (int& taken : last_rows_) {
      if (taken == row) taken = -1;
      else if (taken > row) --taken;
    }
    endRemoveRows();
  }
  return true;
}

void TransferQueueModel::OnBatchBegun() {
  const QList<RetrievalItem>& items = batch_.Items();
  destination_ = batch_.Destination();
  batch_rows_.clear();
  // Rows named by FillRowsNext are reused only when there is one for each item; otherwise they are
  // ignored and the items are appended as new rows.
  if (next_rows_.size() == items.size()) {
    batch_rows_ = next_rows_;
    for (int index = 0; index < items.size(); ++index) {
      Row& row = rows_[size_t(batch_rows_[index])];
      // The reused row starts afresh: state, path, reason and counters come from NewRow.
      row = NewRow(items[index]);
      RowChanged(batch_rows_[index]);
      // Emitted by hand since the row is overwritten rather than passed through SetState.
      emit StateChanged(batch_rows_[index], TransferState::Waiting);
    }
  } else if (!items.isEmpty()) {
    const int first = int(rows_.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    rows_.reserve(rows_.size() + size_t(items.size()));
    for (int index = 0; index < items.size(); ++index) {
      rows_.push_back(NewRow(items[index]));
      batch_rows_ << first + index;
    }
    endInsertRows();
  }
  // FillRowsNext and MarkPausing count for one batch only.
  next_rows_.clear();
  pausing_ = false;
}

TransferQueueModel::Row TransferQueueModel::NewRow(const RetrievalItem& item) {
  Row row;
  row.item = item;
  row.host = QUrl(item.address).host();
  return row;
}

int TransferQueueModel::RowOf(int index) const {
  // Indices outside the running batch's mapping, such as after it finished, make every handler do
  // nothing.
  if (index < 0 || index >= batch_rows_.size()) return -1;
  return batch_rows_[index];
}

void TransferQueueModel::SetState(int row, TransferState state) {
  rows_[size_t(row)].state = state;
  RowChanged(row);
  emit StateChanged(row, state);
}

void TransferQueueModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TransferQueueModel::OnStarted(int index, const QString&) {
  const int row = RowOf(index);
  if (row < 0) return;
  Row& item = rows_[size_t(row)];
  item.done = 0;
  item.resumed_from = 0;
  item.bytes_per_second = 0;
  item.reason.clear();
  // The clock times this try alone, for the rate.
  item.clock.start();
  SetState(row, TransferState::Running);
}

void TransferQueueModel::OnResumed(int index, qint64 offset) {
  const int row = RowOf(index);
  if (row < 0) return;
  // Counting from the offset keeps bytes already stored out of the rate.
  rows_[size_t(row)].resumed_from = offset;
  rows_[size_t(row)].done = offset;
  SetState(row, TransferState::Resumed);
}

void TransferQueueModel::OnProgress(int index, qint64 done, qint64 total) {
  const int row = RowOf(index);
  if (row < 0) return;
  Row& item = rows_[size_t(row)];
  item.done = done;
  // A zero or negative total keeps the last known one.
  if (total > 0) item.total = total;
  const qint64 ms = item.clock.isValid() ? item.clock.elapsed() : 0;
  // The rate waits half a second to settle: resumed at 1,000,000, now at 3,000,000 after 2,000 ms
  // gives 1,000,000 B/s.
  if (ms >= 500) item.bytes_per_second = double(done - item.resumed_from) * 1000.0 / double(ms);
  // Only marks the row; the repaint timer shows it later.
  MarkProgressed(row);
}

void TransferQueueModel::OnRetrying(int index, int seconds, const QString& reason) {
  const int row = RowOf(index);
  if (row < 0) return;
  rows_[size_t(row)].reason =
      QStringLiteral("Trying again in %1 s: %2").arg(seconds).arg(reason);
  // Back to waiting, with the delay and cause kept as the reason.
  SetState(row, TransferState::Waiting);
}

void TransferQueueModel::OnSkipped(int index) {
  const int row = RowOf(index);
  if (row >= 0) SetState(row, TransferState::Skipped);
}

void TransferQueueModel::OnEnded(int index, const OperationResult& result) {
  const int row = RowOf(index);
  if (row < 0) return;
  Row& item = rows_[size_t(row)];
  item.bytes_per_second = 0;
  if (result.IsDone()) {
    item.path = destination_ + result.item;
    item.reason.clear();
    // A row reported skipped stays skipped, but still repaints for its new path.
    if (item.state != TransferState::Skipped) SetState(row, TransferState::Done);
    else RowChanged(row);
  } else if (result.IsFailed()) {
    item.reason = result.reason;
    SetState(row, TransferState::Failed);
  } else {
    item.reason.clear();
    // Neither done nor failed: the item was stopped, which a pause under way turns into paused.
    SetState(row, pausing_ ? TransferState::Paused : TransferState::Stopped);
  }
}

void TransferQueueModel::OnFinished() {
  // Items a stop kept from beginning are not reported by the batch.
  for (const int row : std::as_const(batch_rows_)) {
    if (InBatch(rows_[size_t(row)].state))
      SetState(row, pausing_ ? TransferState::Paused : TransferState::Stopped);
  }
  // Kept so LastBatchRow can still answer after the mapping is cleared.
  last_rows_ = batch_rows_;
  batch_rows_.clear();
  pausing_ = false;
  // Pending repaints are flushed before LetOldRowsGo renumbers the rows under them.
  ShowProgressed();
  LetOldRowsGo();
}

void TransferQueueModel::MarkProgressed(int row) {
  // Widens one range over every marked row; rows in between repaint too.
  progressed_first_ = progressed_first_ < 0 ? row : qMin(progressed_first_, row);
  progressed_last_ = qMax(progressed_last_, row);
  // Started only when idle, so steady progress cannot keep pushing the repaint back.
  if (!repaint_.isActive()) repaint_.start();
}

void TransferQueueModel::ShowProgressed() {
  repaint_.stop();
  if (progressed_first_ < 0) return;
  // The range is cut to the rows that exist now.
  const int last = qMin(progressed_last_, int(rows_.size()) - 1);
  if (progressed_first_ <= last)
    emit dataChanged(index(progressed_first_, Size), index(last, TimeLeft));
  progressed_first_ = progressed_last_ = -1;
}

// Called between batches: no row is taken.
void TransferQueueModel::LetOldRowsGo() {
  // E.g. 1,150 rows gives an excess of 150: the first 150 rows from the top that are not paused
  // go; paused rows stay, so more than kKeptRows may remain.
  const int excess = int(rows_.size()) - kKeptRows;
  if (excess <= 0) return;
  std::vector<bool> goes(rows_.size(), false);
  int going = 0;
  for (size_t row = 0; row < rows_.size() && going < excess; ++row) {
    if (rows_[row].state == TransferState::Paused) continue;
    goes[row] = true;
    ++going;
  }
  if (going == 0) return;
  // One reset rather than a removal per row: the rows go in one piece.
  beginResetModel();
  // Compacts in place, noting each kept row's new index; last_rows_ entries for dropped rows
  // become -1.
  std::vector<int> moved_to(rows_.size(), -1);
  size_t kept = 0;
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (goes[row]) continue;
    moved_to[row] = int(kept);
    rows_[kept++] = std::move(rows_[row]);
  }
  rows_.resize(kept);
  for (int& row : last_rows_) row = row < 0 ? -1 : moved_to[size_t(row)];
  endResetModel();
}

}  // namespace kelvane
