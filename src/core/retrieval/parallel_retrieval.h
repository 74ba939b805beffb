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

#include "core/run/operation.h"

namespace kelvane {

struct UserSettings;
class FileJob;
class FtpCredentials;
class FtpSession;
class FtpSessionPool;
class StatusModel;
class TransferControl;

// One address to retrieve, with the size and the modification time a crawl
// listed for it (-1 and an invalid time when none).
struct RetrievalItem {
  QString address;
  qint64 listed_size = -1;
  QDateTime listed_time;
};

// Retrieves a batch of items with up to N at once on the one thread, N = 1
// included: each item is a job of its kind (a web file through a transfer
// control of its own, an FTP file over a session of the pool, at most N per
// server and fewer when the server refuses more, a local file copied in
// slices, a "mailto:" link written as a one-line file). Every item's name is
// reserved before its job starts, so two items never take the same name and
// none replaces a file.
//
// Start() returns at once; ItemEnded reports each item as it ends, and
// Finished the batch: done, failed (with the last failure) or stopped. A stop
// ends the running items, which leave nothing under their names (a web
// file's staged part stays, to be resumed by the next retrieval of its
// address); items not begun are not reported.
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
  void SetConnections(int connections);
  int Connections() const { return connections_; }
  void SetTimeoutSeconds(int seconds) { timeout_seconds_ = seconds; }
  // False when nobody sees the progress (kelvane-cli without a terminal or
  // with --quiet): no request is then spent on a size only the percentage needs.
  void SetProgressSeen(bool seen) { progress_seen_ = seen; }

 signals:
  // The item at `index` (0-based, in the order given) has begun under `name`.
  void ItemStarted(int index, const QString& name);
  // The item at `index`, begun under `name`, continues from byte `offset` the
  // file an earlier retrieval left.
  void ItemResumed(int index, const QString& name, qint64 offset);
  // The item at `index` has ended: done with the stored file's name as its
  // item, failed with the address and why, or stopped.
  void ItemEnded(int index, const OperationResult& result);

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
    QElapsedTimer clock;
    // The bytes this retrieval brought, which its speed is figured from.
    qint64 Fetched() const { return done - resumed_from; }
  };
  struct Pending {
    int index;
    RetrievalItem item;
  };

  void PostSchedule();
  void Schedule();
  // False when the item must wait for a free FTP session.
  bool TryStart(const Pending& item);
  bool StartWeb(const Pending& item);
  bool StartFtp(const Pending& item);
  void Launch(const Pending& item, const QString& name, std::unique_ptr<FileJob> job,
              TransferControl* transfer = nullptr, FtpSession* session = nullptr);
  // `wanted` (fitted to the longest name a file may have), or the next copy
  // name free in the destination and in the batch; with `part_taken_too`,
  // its staging name must be free as well. A name in a folder
  // ("site/pics/a.gif") counts up in its file name only.
  QString ReserveName(const QString& wanted, bool part_taken_too = false);
  // The folders (relative, ending with "/") a web or FTP file goes in, made
  // inside the destination when the site's folders are kept; empty when they
  // are not; nullopt, with why, when they cannot be made.
  std::optional<QString> MakeSiteFolder(const QString& address, QString* problem) const;
  TransferControl* FreeTransfer();
  void OnJobFinished(ActiveItem* item, const OperationResult& result, bool refused);
  void Report(int index, const OperationResult& result);
  void FinishWhenEmpty();
  void StopAll();
  // One connection, or a batch of one: each file shows its own percentage.
  bool OneFileAtATime() const { return connections_ == 1 || count_ == 1; }
  void ShowProgress(bool at_once);
  void ShowBatchProgress();
  void ShowItemProgress(const ActiveItem& item);

  Parts parts_;
  int connections_ = 1;
  int timeout_seconds_ = 30;
  bool progress_seen_ = true;
  QList<RetrievalItem> items_;
  QString destination_;
  bool keep_site_folders_ = false;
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
  QElapsedTimer clock_;
  QElapsedTimer since_shown_;
};

}  // namespace kelvane
