#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <memory>

#include "core/retrieval/file_job.h"

namespace kelvane {

class FtpServerFacts;
class FtpSession;
struct FtpTransferData;

// One FTP file over a session lent by the pool: the session is opened (or
// found logged in already), then RETR. A reused session that the server has
// closed meanwhile is opened once more, transparently; a second failure ends
// the item with its reason. The size for the progress is the one the crawl
// listed or the one the "150" reply announces; SIZE goes first only for a
// percentage that neither gives (this server's "150" replies not known to).
// A staged file that an earlier retrieval of the same address left is
// continued (REST) when the server's size and time still match its record.
class FtpFileJob : public FileJob {
  Q_OBJECT

 public:
  FtpFileJob(FtpSession& session, const QString& remote_path, const QString& local_path,
             int timeout_seconds, qint64 listed_size = -1, QObject* parent = nullptr);
  ~FtpFileJob() override;

  // Whether a percentage is shown for this file (one file at a time): only
  // then may SIZE go first. Several at once leave it out.
  void SetPercentageShown(bool shown) { percentage_shown_ = shown; }
  // The modification time the crawl's listing gave: the stored file takes it
  // without asking MDTM.
  void SetListedTime(const QDateTime& time) { listed_time_ = time; }

  // The file already stored under the wanted name: its size and time are
  // measured against the server's (SIZE and MDTM) before RETR, which a
  // Skip leaves out.
  void SetStoredCopy(const StoredCopy& stored) { stored_ = stored; }

  void Start() override;
  void Stop() override;

 private:
  void Open();
  void Get();
  void CheckServerCopy();
  void OnServerFacts(const CopyFacts& facts);
  void OnData(const FtpTransferData& data);
  void OnError(int number, const QString& description);
  void OnOpenFailed(int number, const QString& reason, bool refused);
  void End(bool stored, const QString& reason, bool refused);
  void Unhook();
  QString RecordAddress() const;

  FtpSession& session_;
  QString remote_path_;
  QString local_path_;
  int timeout_seconds_;
  qint64 listed_size_;      // the size the crawl's listing gave, -1 when none
  QDateTime listed_time_;
  bool percentage_shown_ = true;
  bool running_ = false;
  bool getting_ = false;
  bool reopened_ = false;  // the one fresh session has been tried
  int error_number_ = 0;
  QString error_text_;
  QList<QMetaObject::Connection> hooks_;
  QMetaObject::Connection phase_hook_;  // of the latest opening
  StoredCopy stored_;
  bool checked_ = false;  // the server's copy has been measured
  std::unique_ptr<FtpServerFacts> server_facts_;
};

}  // namespace kelvane
