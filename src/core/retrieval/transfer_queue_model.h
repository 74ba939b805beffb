#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <vector>

#include "core/retrieval/parallel_retrieval.h"

namespace kelvane {

// Where one item of the transfer queue stands.
enum class TransferState { Waiting, Running, Resumed, Done, Skipped, Failed, Stopped, Paused };

// "waiting", "running", ...
QString TransferStateText(TransferState state);

// The transfer queue: one row per item of the batches retrieved in this run,
// fed by the batch's signals. A new batch adds its items as rows, unless the
// rows it fills were named before it started (a retry, a resume). Progress
// repaints are gathered and shown at most ten times a second.
class TransferQueueModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Name, Host, Size, Progress, Rate, TimeLeft, State, ColumnCount };
  enum Role {
    // The Progress column's percentage (int), -1 when the size is not known.
    PercentRole = Qt::UserRole + 1,
    // The row's full address.
    AddressRole,
    // The stored file's full path, when it has one.
    PathRole,
  };
  // Rows of earlier batches beyond this many are let go when a batch ends.
  static constexpr int kKeptRows = 1000;

  explicit TransferQueueModel(ParallelRetrieval& batch, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  TransferState StateOf(int row) const { return rows_.at(row).state; }
  QString ReasonOf(int row) const { return rows_.at(row).reason; }
  QString AddressOf(int row) const { return rows_.at(row).item.address; }
  // The stored file's full path; empty until the item is done.
  QString PathOf(int row) const { return rows_.at(row).path; }
  RetrievalItem ItemOf(int row) const { return rows_.at(row).item; }
  // Whether a new batch may take the row again: it is not in the batch that runs.
  bool CanRetry(int row) const;
  // The row the last batch that ended gave its item `index`; -1 when none.
  int LastBatchRow(int index) const { return last_rows_.value(index, -1); }
  // The rows a pause left, top to bottom.
  QList<int> PausedRows() const;

  // The next batch's items fill `rows`, in order, instead of adding rows.
  void FillRowsNext(const QList<int>& rows) { next_rows_ = rows; }
  // The batch that runs is being paused: what it stops or never begins is paused.
  void MarkPausing() { pausing_ = true; }
  // Takes the rows out; false, and nothing goes, while one of them is in the
  // batch that runs.
  bool RemoveRows(QList<int> rows);

 signals:
  // The row's item has come to `state`.
  void StateChanged(int row, TransferState state);

 private:
  struct Row {
    RetrievalItem item;
    QString host;
    QString path;
    QString reason;
    TransferState state = TransferState::Waiting;
    qint64 done = 0;
    qint64 total = -1;
    qint64 resumed_from = 0;
    double bytes_per_second = 0;
    QElapsedTimer clock;  // since the item's try began
  };

  static Row NewRow(const RetrievalItem& item);
  void OnBatchBegun();
  void OnStarted(int index, const QString& name);
  void OnResumed(int index, qint64 offset);
  void OnProgress(int index, qint64 done, qint64 total);
  void OnRetrying(int index, int seconds, const QString& reason);
  void OnSkipped(int index);
  void OnEnded(int index, const OperationResult& result);
  void OnFinished();
  // The row of the running batch's item `index`; -1 when it has none.
  int RowOf(int index) const;
  void SetState(int row, TransferState state);
  void RowChanged(int row);
  void MarkProgressed(int row);
  void ShowProgressed();
  void LetOldRowsGo();

  ParallelRetrieval& batch_;
  std::vector<Row> rows_;
  QList<int> batch_rows_;  // by item index, the row of the batch that runs
  QList<int> next_rows_;
  QList<int> last_rows_;  // by item index, the rows of the last batch that ended
  bool pausing_ = false;
  QString destination_;
  int progressed_first_ = -1;
  int progressed_last_ = -1;
  QTimer repaint_;
};

}  // namespace kelvane
