#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>

#include "core/ftpcrawl/ftp_address.h"

namespace kelvane {

struct RunState;
class FtpClient;
class FtpCredentials;
struct FtpTransferData;
class StatusModel;

// Fetches one file named by an "ftp://" address into the destination
// directory, keeping the remote name. Connect, log-in, binary type and the
// transfer run in the client's event handlers while RetrieveFtp waits.
class FtpRetrieval {
 public:
  // `retrieval_client` is this retrieval's own client; `credentials` holds the passwords
  // of logins met by a crawl, for rows of the form "ftp://user@host/...".
  FtpRetrieval(RunState& run, StatusModel& status, FtpClient& retrieval_client, FtpCredentials& credentials);
  ~FtpRetrieval();
  FtpRetrieval(const FtpRetrieval&) = delete;
  FtpRetrieval& operator=(const FtpRetrieval&) = delete;

  // True when the file was not retrieved (also left in TransferFailed); the
  // file name is left in `retrieved_name`. A file already in the destination
  // is kept: the new one gets the next free name ("pic_copy1.gif"). No partial
  // file is ever kept.
  bool RetrieveFtp(const QString& address, QString* retrieved_name);

  // How long a silent server is waited for (30 seconds, as a crawl waits).
  void SetTimeoutSeconds(int seconds) { timeout_seconds_ = seconds; }

  // The parts of the address last parsed.
  const FtpAddress& Parsed() const { return parsed_; }

 private:
  void Parse(const QString& address);
  // The password of a named login without one in the address; false (with the
  // reason shown) when there is none.
  bool FindPassword(const QString& address);
  void Connect();
  void WaitForEnd(const QString& local_path);
  void Close();

  void OnProtocolStateChanged();
  void OnTransferTypeCompleted();
  void OnData(const FtpTransferData& data);
  void OnError(int number, const QString& description);

  RunState& run_;
  StatusModel& status_;
  FtpClient& retrieval_client_;
  FtpCredentials& credentials_;
  FtpAddress parsed_;
  QString local_path_;
  QString remote_path_;
  QString error_text_;  // the reason of the last error event
  int timeout_seconds_ = 30;
  bool active_ = false;  // a retrieval runs: the handlers act only then
  QList<QMetaObject::Connection> connections_;
};

}  // namespace kelvane
