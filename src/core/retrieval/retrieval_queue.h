#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "core/ftpcrawl/listing_line.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/batch_counts.h"
#include "core/retrieval/transfer_queue_model.h"
#include "core/run/command_state.h"

namespace kelvane {

struct UserSettings;
struct Workspace;
class PreviewState;
class Prompter;
class StatusModel;

// Turns the user's choice of elements into one retrieval batch: the selected
// rows top to bottom, one row, or an address typed by hand, with up to N at
// once (the setting "Connections per server"; N = 1 is one at a time). Each
// retrieved file is previewed and listed among the downloaded files as it
// ends. A start returns at once; a second start while a batch runs is refused.
class RetrievalQueue : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    const UserSettings& settings;
    StatusModel& status;
    CommandState& buttons;
    Prompter& prompter;
    Workspace& workspace;
    PreviewState& preview;
    ParallelRetrieval& batch;
    // How many items at once (the setting "Connections per server").
    std::function<int()> connections = nullptr;
    // What the crawl's listing told of an address (none: nothing is known).
    std::function<ListedFile(const QString&)> listed = nullptr;
  };

  explicit RetrievalQueue(const Parts& parts, QObject* parent = nullptr);

  // Every selected row of the elements list, top to bottom, by its address
  // (the size a row shows is not part of it). Rows leave the selection as they
  // are taken; failed rows stay selected, and a stop leaves the rows not begun
  // selected. A batch of several, or one with a skipped item, ends with
  // "N retrieved (R resumed), S skipped, M failed" and the last failure's
  // reason. False when nothing started.
  bool RetrieveSelected();
  // The row `row` alone (a double-click).
  bool RetrieveRow(int row);
  // Asks for an address and retrieves it.
  void RetrieveManually();
  // `items` as one batch (kelvane-cli); false while a batch runs.
  bool Retrieve(const QList<RetrievalItem>& items);
  // The items that failed in the last batch, once more (their rows, when they
  // still stand where they stood); false when none failed or a batch runs.
  bool RetryFailed();
  bool Running() const { return parts_.batch.Running(); }
  // One row per item of this run's batches.
  TransferQueueModel& Transfers() { return transfers_; }
  // The rows of the transfer queue that failed, were stopped or paused, once
  // more, in their rows; false when none can be or a batch runs.
  bool RetryRows(const QList<int>& rows);
  // Stops the batch that runs, keeping what its transfers staged; its items
  // not ended are paused. False when no batch runs.
  bool Pause();
  // The paused rows as a new batch, continuing their staged files.
  bool ResumePaused();
  bool HasPaused() const { return !transfers_.PausedRows().isEmpty(); }
  // Whether the last batch left failed items to retry.
  bool HasFailed() const { return !failed_items_.isEmpty(); }
  // How the items of the running or the last batch have ended so far.
  const BatchCounts& Counts() const { return counts_; }
  // Whether the item at `index` of the running or the last batch was skipped.
  bool WasSkipped(int index) const { return skipped_.contains(index); }

  bool ElementsListEnabled() const { return elements_enabled_; }
  bool AddressBoxEnabled() const { return address_enabled_; }

 signals:
  // The item at `index` of the batch has ended: done with the stored file's
  // name as the result's item, failed with the address and why, or stopped.
  void ItemEnded(int index, const QString& address, const OperationResult& result);
  // The batch has ended, after its last ItemEnded and the status line.
  void Finished(const OperationResult& result);
  void ElementsListEnabledChanged(bool enabled);
  // Whether there are failed items to retry has changed.
  void HasFailedChanged(bool has_failed);
  void AddressBoxEnabledChanged(bool enabled);

 private:
  // The row's address with the size and time known of it: the size check's
  // size, else the listing's.
  RetrievalItem ItemOfRow(int row) const;
  // `rows` holds each item's row of the elements list, or is empty when the
  // items are not the selection.
  bool Start(const QList<RetrievalItem>& items, const QList<int>& rows);
  void OnItemStarted(int index);
  void OnItemEnded(int index, const OperationResult& result);
  void CountEnded(int index, const OperationResult& result);
  void KeepFailed();
  void OnFinished(const OperationResult& result);
  void ShowBatchSummary();
  void SetElementsEnabled(bool enabled);
  void SetAddressEnabled(bool enabled);
  void ListRetrieved(const QString& name);
  void UpdateFilesHeader();

  Parts parts_;
  TransferQueueModel transfers_;
  QList<RetrievalItem> items_;
  QList<int> rows_;
  std::optional<BusyScope> busy_;
  BatchCounts counts_;
  QSet<int> resumed_;  // items that continued an earlier file
  QSet<int> skipped_;
  QList<int> failed_indexes_;
  QList<RetrievalItem> failed_items_;  // of the last batch that ended
  QList<int> failed_rows_;             // their rows, when they were rows
  QString last_failure_;
  bool elements_enabled_ = true;
  bool address_enabled_ = true;
};

}  // namespace kelvane
