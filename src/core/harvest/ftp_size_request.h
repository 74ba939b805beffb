#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace kelvane {

class FtpSession;

// One FTP row's size asked with SIZE over a session lent by the pool. A
// reused session that the server closed meanwhile is opened again once.
class FtpSizeRequest : public QObject {
  Q_OBJECT

 public:
  FtpSizeRequest(FtpSession& session, int row, const QString& remote_path, int timeout_seconds,
                 QObject* parent = nullptr);
  ~FtpSizeRequest() override;

  FtpSession& Session() { return session_; }
  int Row() const { return row_; }

  void Start();
  // Ends the request without a Finished.
  void Cancel();

 signals:
  // `failure` is empty when `bytes` is the size, else why there is none;
  // `refused` marks a server that refused the session itself.
  void Finished(qint64 bytes, const QString& failure, bool refused);

 private:
  void Ask();
  void OnSizeReply();
  void OnError(int number, const QString& description);
  void End(qint64 bytes, const QString& failure, bool refused);

  FtpSession& session_;
  int row_;
  QString remote_path_;
  int timeout_seconds_;
  bool running_ = false;
  bool asking_ = false;
  bool reopened_ = false;
  QList<QMetaObject::Connection> hooks_;
};

}  // namespace kelvane
