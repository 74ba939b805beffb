#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include "core/ftpcrawl/ftp_address.h"

namespace kelvane {

struct RunState;
class FtpClient;
class FtpCredentials;
struct FtpTransferData;
class StatusModel;

// Fetches one file named by an "ftp://" address into the destination
// directory, keeping the remote name. Connect, log-in, binary type and the
// transfer run in the client's event handlers while RetrieveFtp waits. The
// session stays logged in after a file for the next one of the same server
// and login (closed after a while without use); one the server has closed
// meanwhile is opened again once.
class FtpRetrieval {
 public:
  // `retrieval_client` is this retrieval's own client; `credentials` holds the passwords
  // of logins met by a crawl, for rows of the form "ftp://user@host/...".
  FtpRetrieval(RunState& run, StatusModel& status, FtpClient& retrieval_client,
               FtpCredentials& credentials);
  ~FtpRetrieval();
  FtpRetrieval(const FtpRetrieval&) = delete;
  FtpRetrieval& operator=(const FtpRetrieval&) = delete;

  // True when the file was not retrieved (LastFailureText and FailureReason say
  // why); the file name is left in `retrieved_name`. A file already in the destination
  // is kept: the new one gets the next free name ("pic_copy1.gif"). No partial
  // file is ever kept.
  bool RetrieveFtp(const QString& address, QString* retrieved_name);

  // The status line's text for the last failure, and its reason alone.
  const QString& LastFailureText() const { return failure_text_; }
  const QString& FailureReason() const { return failure_reason_; }

  // How long a silent server is waited for (30 seconds, as a crawl waits).
  void SetTimeoutSeconds(int seconds) { timeout_seconds_ = seconds; }

  // The parts of the last address retrieved.
  const FtpAddress& Parsed() const { return parsed_; }

 private:
  bool Stopped() const;
  void Connect();
  // True when the session of the last file is still logged in to the same
  // server with the same login, idle and in binary type.
  bool SessionReusable() const;
  void Resume();
  // Waits for the end; a failure that looks like the server having ended a
  // reused session is retried once on a new session.
  void WaitForEnd(const QString& local_path, bool reused);
  void Await();
  void Close();

  void OnProtocolStateChanged();
  void OnTransferTypeCompleted();
  void OnData(const FtpTransferData& data);
  void OnError(int number, const QString& description);
  // Ends the retrieval as failed, before any transfer, showing `text`.
  void Fail(const QString& text, const QString& reason);
  // The status line; Close turns a "Retrieving File" left there into "Done.".
  void ShowStatus(const QString& text);
  void ShowFailure(const QString& text);
  void ShowRetrieving();

  RunState& run_;
  StatusModel& status_;
  FtpClient& retrieval_client_;
  FtpCredentials& credentials_;
  FtpAddress parsed_;
  QString local_path_;
  QString remote_path_;
  QString error_text_;  // the reason of the last error event
  int failure_ = 0;     // 0: no failure; the server's code, or -1
  QString failure_text_;
  QString failure_reason_;
  bool retrieving_shown_ = false;
  int timeout_seconds_ = 30;
  bool active_ = false;  // a retrieval runs: the handlers act only then
  bool binary_ = false;  // the session has its binary type
  QString session_key_;  // host, port and login of the open session
  QTimer idle_close_;    // ends a session kept open that nobody used
  QList<QMetaObject::Connection> connections_;
};

}  // namespace kelvane
