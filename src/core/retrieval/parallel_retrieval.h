#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/net/transfer_failure.h"
#include "core/net/stored_copy.h"
#include "core/run/operation.h"

namespace kelvane {

struct UserSettings;
class FileJob;
class FtpCredentials;
class FtpFolderFacts;
class FtpSession;
class FtpSessionPool;
class StatusModel;
class TransferControl;

// One address to retrieve, with the size and the modification time a crawl
// listed for it (-1 and an invalid time when none).
struct RetrievalItem {
  QString address;
  qint64 listed_size = -1;
  QDateTime listed_time{};
};

// Retrieves a batch of items with up to N at once on the one thread, N = 1
// included: each item is a job of its kind (a web file through a transfer
// control of its own, an FTP file over a session of the pool, at most N per
// server and fewer when the server refuses more, a local file copied in
// slices, a "mailto:" link written as a one-line file). Every item's name is
// reserved before its job starts, so two items never take the same name and
// none replaces a file.
//
// A try that fails in a way another might mend (a dropped connection, a
// timeout, a server that is busy: RetryWaitSeconds decides) is made again
// after a wait, under the same name, continuing what the failed try stored;
// the setting "Retries" says how often. The wait runs on a timer, and a stop
// ends it at once.
//
// Start() returns at once; ItemEnded reports each item as it ends, and
// Finished the batch: done, failed (with the last failure) or stopped. A stop
// ends the running items, which leave nothing under their names (a web or
// FTP file's staged part stays, to be resumed by the next retrieval of its
// address), and the waiting ones; items not begun are not reported.
class ParallelRetrieval : public Operation {
  Q_OBJECT

 public:
  using TransferMaker = std::function<std::unique_ptr<TransferControl>()>;

  struct Parts {
    Operations& operations;
    const UserSettings& settings;
    StatusModel& status;
    FtpCredentials& credentials;
    FtpSessionPool& ftp_sessions;
    TransferMaker make_transfer;
  };

  explicit ParallelRetrieval(const Parts& parts, QObject* parent = nullptr);
  ~ParallelRetrieval() override;

  // The next batch; set before Start.
  void SetItems(const QList<RetrievalItem>& items) { items_ = items; }
  const QList<RetrievalItem>& Items() const { return items_; }
  // The folder the running or the last batch stores into; ends with "/".
  const QString& Destination() const { return destination_; }
  void SetConnections(int connections);
  int Connections() const { return connections_; }
  void SetTimeoutSeconds(int seconds) { timeout_seconds_ = seconds; }
  // False when nobody sees the progress (kelvane-cli without a terminal or
  // with --quiet): no request is then spent on a size only the percentage needs.
  void SetProgressSeen(bool seen) { progress_seen_ = seen; }
  // How long a second of the waits between tries lasts, in milliseconds: 1000
  // unless KELVANE_RETRY_SECOND_MS says otherwise; tests shorten it.
  void SetRetrySecondMs(int ms) { retry_second_ms_ = qMax(0, ms); }

 signals:
  // A batch of Items() has begun; its items are reported from the event loop.
  void BatchBegun();
  // The item at `index` (0-based, in the order given) has begun under `name`.
  void ItemStarted(int index, const QString& name);
  // The item at `index`, begun under `name`, continues from byte `offset` the
  // file an earlier retrieval left.
  void ItemResumed(int index, const QString& name, qint64 offset);
  // The item at `index` has ended: done with the stored file's name as its
  // item, failed with the address and why, or stopped.
  void ItemEnded(int index, const OperationResult& result);
  // The item at `index`, begun under `name`, failed with `reason` and is
  // tried again in `seconds`.
  void ItemRetrying(int index, const QString& name, int seconds, const QString& reason);
  // The item at `index` needed nothing: the file stored as `name` is the
  // server's copy. Its ItemEnded (done, with `name`) follows.
  void ItemSkipped(int index, const QString& name);
  // The item at `index` has `done` bytes of `total` (0 when not announced).
  void ItemProgress(int index, qint64 done, qint64 total);

 protected:
  void Begin() override;
  void Halt() override;

 private:
  struct ActiveItem {
    int index = 0;
    QString address;
    QString name;
    std::unique_ptr<FileJob> job;
    TransferControl* transfer = nullptr;
    FtpSession* session = nullptr;
    qint64 done = 0;
    qint64 total = 0;
    qint64 resumed_from = 0;  // bytes an earlier retrieval left, counted in `done`
    int failed_tries = 0;     // of this item in this batch, before this try
    // The file stored under the wanted name, and what becomes of it.
    QString wanted;
    ExistingChoice choice = ExistingChoice::KeepBoth;
    QElapsedTimer clock;
    // The bytes this retrieval brought, which its speed is figured from.
    qint64 Fetched() const { return done - resumed_from; }
  };
  struct Pending {
    int index;
    RetrievalItem item;
    QString name;  // kept from a failed try: the name stays the item's
    int failed_tries = 0;
  };
  // An item whose try failed, waiting for its next.
  struct WaitingRetry {
    Pending item;
    QTimer timer;
  };

  // The items with what their folders' listings told, then the schedule.
  void OnFolderFactsLearnt();
  void PostSchedule();
  void Schedule();
  // False when the item must wait for a free FTP session.
  bool TryStart(const Pending& item);
  bool StartWeb(const Pending& item);
  bool StartFtp(const Pending& item);
  void Launch(const Pending& item, const QString& name, std::unique_ptr<FileJob> job,
              TransferControl* transfer = nullptr, FtpSession* session = nullptr,
              const QString& wanted = QString(),
              ExistingChoice choice = ExistingChoice::KeepBoth);
  // `wanted` (fitted to the longest name a file may have), or the next copy
  // name free in the destination and in the batch; with `part_taken_too`,
  // its staging name must be free as well. A name in a folder
  // ("site/pics/a.gif") counts up in its file name only.
  QString ReserveName(const QString& wanted, bool part_taken_too = false);
  // The folders (relative, ending with "/") a web or FTP file goes in, made
  // inside the destination when the site's folders are kept; empty when they
  // are not; nullopt, with why, when they cannot be made.
  std::optional<QString> MakeSiteFolder(const QString& address, QString* problem) const;
  // The file stored under `wanted`, when the setting wants the server's copy
  // measured against it; a copy that is not compared otherwise.
  StoredCopy StoredCopyFor(const QString& wanted) const;
  // An item whose stored file the listing shows to be the server's copy.
  void ReportSkipped(int index, const QString& name);
  // The item's file, complete under its copy name, takes the stored one's
  // place; the result names the file the item now lies in.
  OperationResult ReplaceStored(const ActiveItem& item);
  // The stored file of `item` renamed, in its folder, to the name its server
  // suggested (made safe by NameFromServer, and free); the name it is kept under.
  QString TakeSuggestedName(const ActiveItem& item, const QString& suggested);
  TransferControl* FreeTransfer();
  void OnJobFinished(ActiveItem* item, const OperationResult& result, bool refused);
  // True when the failed item is to be tried again: it then waits, keeping its name.
  bool RetryLater(const ActiveItem& item, const TransferFailure& failure,
                  const QString& reason);
  void RetryNow(WaitingRetry* waiting);
  void StopWaitingRetries();
  void Report(int index, const OperationResult& result);
  void FinishWhenEmpty();
  void StopAll();
  // One connection, or a batch of one: each file shows its own percentage.
  bool OneFileAtATime() const { return connections_ == 1 || count_ == 1; }
  void ShowProgress(bool at_once);
  void ShowBatchProgress();
  void ShowItemProgress(const ActiveItem& item);

  Parts parts_;
  std::unique_ptr<FtpFolderFacts> folder_facts_;
  int connections_ = 1;
  int timeout_seconds_ = 30;
  bool progress_seen_ = true;
  int retries_ = 0;  // of the batch that runs
  int retry_second_ms_ = 1000;
  std::vector<std::unique_ptr<WaitingRetry>> waiting_;
  QList<RetrievalItem> items_;
  QString destination_;
  bool keep_site_folders_ = false;
  ExistingFiles existing_ = ExistingFiles::KeepBoth;
  QList<Pending> pending_;
  std::vector<std::unique_ptr<ActiveItem>> running_;
  std::vector<std::unique_ptr<TransferControl>> transfers_;
  QList<TransferControl*> free_transfers_;
  QSet<QString> reserved_;
  bool schedule_posted_ = false;
  int count_ = 0;
  int ended_ = 0;
  int failed_ = 0;
  OperationResult last_failure_;
  qint64 bytes_ended_ = 0;
  qint64 bytes_fetched_ended_ = 0;  // of those, and of failed tries, what this batch brought
  QElapsedTimer clock_;
  QElapsedTimer since_shown_;
};

}  // namespace kelvane
