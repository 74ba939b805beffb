#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kelvane {

struct RunState;
class FileJob;
class FtpCredentials;
class FtpSession;
class FtpSessionPool;
class StatusModel;
class TransferControl;

// How one item of a batch ended.
struct RetrievalOutcome {
  enum class Kind { Done, Failed, Stopped };
  Kind kind = Kind::Failed;
  int index = 0;       // the item's place in the batch, 0-based
  QString address;
  QString name;        // the stored file's name in the destination, when done
  QString reason;      // why it failed, as the status line shows it
  QString cause;       // the same without the address, when the line names it
};

// Retrieves a batch of addresses with up to N at once on the one thread:
// web addresses each through a transfer control of their own, FTP addresses
// over the sessions of the pool (at most N per server, fewer when the server
// refuses more). Every item's name is reserved before its transfer starts, so
// two items never take the same name and none replaces a file. Items that are
// neither are handed to the one-at-a-time retrieval as they come.
class ParallelRetrieval : public QObject {
  Q_OBJECT

 public:
  using TransferMaker = std::function<std::unique_ptr<TransferControl>()>;
  using OneAtATime = std::function<RetrievalOutcome(const QString& address)>;
  using Finished = std::function<void(const RetrievalOutcome& outcome)>;

  struct Parts {
    RunState& run;
    StatusModel& status;
    FtpCredentials& credentials;
    FtpSessionPool& ftp_sessions;
    TransferMaker make_transfer;
  };

  explicit ParallelRetrieval(const Parts& parts, QObject* parent = nullptr);
  ~ParallelRetrieval() override;

  void SetConnections(int connections);
  int Connections() const { return connections_; }
  void SetTimeoutSeconds(int seconds) { timeout_seconds_ = seconds; }
  void SetOneAtATime(OneAtATime one_at_a_time) { one_at_a_time_ = std::move(one_at_a_time); }

  // Retrieves `addresses` and returns when every item has ended or a stop has
  // ended the running ones (which leave no file; items not begun are not
  // reported). `finished` hears of each item in the order they end.
  void Run(const QStringList& addresses, const Finished& finished);

 private:
  struct Running {
    int index = 0;
    QString address;
    QString name;
    std::unique_ptr<FileJob> job;
    TransferControl* transfer = nullptr;
    FtpSession* session = nullptr;
    qint64 done = 0;
    qint64 total = 0;
    QElapsedTimer clock;
  };
  struct Pending {
    int index;
    QString address;
  };

  void Schedule();
  // False when the item must wait for a free FTP session.
  bool TryStart(const Pending& item);
  bool StartHttp(const Pending& item);
  bool StartFtp(const Pending& item);
  void Launch(std::unique_ptr<Running> running);
  QString ReserveName(const QString& wanted);
  TransferControl* FreeTransfer();
  void OnJobFinished(Running* running, bool stored, const QString& reason, bool refused);
  void Report(const RetrievalOutcome& outcome);
  void StopAll();
  void ShowProgress(bool at_once);

  Parts parts_;
  int connections_ = 1;
  int timeout_seconds_ = 30;
  OneAtATime one_at_a_time_;
  Finished finished_;
  QList<Pending> pending_;
  std::vector<std::unique_ptr<Running>> running_;
  std::vector<std::unique_ptr<TransferControl>> transfers_;
  QList<TransferControl*> free_transfers_;
  QSet<QString> reserved_;
  bool schedule_posted_ = false;
  int count_ = 0;
  int ended_ = 0;
  qint64 bytes_ended_ = 0;
  QElapsedTimer clock_;
  QElapsedTimer since_shown_;
};

}  // namespace kelvane
