/*
 * Retrieves one FTP address for RetrieveFtp, waiting in WaitUntil until the transfer ends. It
 * parses the address and picks a free local name. It then either reuses the logged-in binary
 * session of the same host, port, user and password, or connects anew. Client signals drive the
 * steps: Authorization logs in, Transaction sets binary type, the completed type starts GetFile,
 * and data events track the open transfer and its progress. failure_ holds the error code, -1 when
 * there is none to give, and stays 0 only on success. A session kept for reuse is cancelled after
 * 30 idle seconds.
 */
#include "core/retrieval/ftp_retrieval.h"

#include <QFile>

#include "core/retrieval/ftp_item.h"
#include "core/retrieval/local_name.h"
#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/shell/busy_pointer.h"
#include "core/retrieval/path_taken.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/retrieval/transfer_progress.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

constexpr int kDefaultPort = 21;
constexpr int kConnectSteps = 31;
constexpr int kIdleSessionMs = 30000;

bool Idle(const FtpClient& client) {
  return client.State() == FtpClient::kDisconnected &&
         client.ProtocolState() == FtpClient::kBase;
}

// Sessions match only with the same host, port, user and password; newlines separate the fields.
QString SessionKey(const FtpAddress& parsed) {
  return parsed.host + u'\n' + QString::number(parsed.port) + u'\n' + parsed.user + u'\n' +
         parsed.password;
}

}  // namespace

FtpRetrieval::FtpRetrieval(RunState& run, StatusModel& status, FtpClient& retrieval_client,
                           FtpCredentials& credentials)
    : run_(run), status_(status), retrieval_client_(retrieval_client), credentials_(credentials) {
  connections_ << QObject::connect(&retrieval_client_, &FtpClient::ProtocolStateChanged,
                                   [this] { OnProtocolStateChanged(); });
  connections_ << QObject::connect(&retrieval_client_, &FtpClient::TransferTypeCompleted,
                                   [this] { OnTransferTypeCompleted(); });
  connections_ << QObject::connect(&retrieval_client_, &FtpClient::DataEvent,
                                   [this](const FtpTransferData& data) { OnData(data); });
  connections_ << QObject::connect(&retrieval_client_, &FtpClient::StateChanged, [this] {
    // Client state is shown only during a retrieval, so a session kept between retrievals stays
    // quiet.
    if (active_) status_.SetStatus(2, retrieval_client_.StateText());
  });
  connections_ << QObject::connect(
      &retrieval_client_, &FtpClient::Error,
      [this](int number, const QString& description) { OnError(number, description); });
  idle_close_.setSingleShot(true);
  idle_close_.setInterval(kIdleSessionMs);
  QObject::connect(&idle_close_, &QTimer::timeout, [this] {
    // The timer cancels only a session that is still up, with no retrieval active and no command
    // running.
    if (!active_ && !Idle(retrieval_client_) && !retrieval_client_.Busy())
      retrieval_client_.Cancel();
  });
}

bool FtpRetrieval::Stopped() const { return run_.operations.StopRequested(); }

FtpRetrieval::~FtpRetrieval() {
  for (const auto& connection : connections_) QObject::disconnect(connection);
}

bool FtpRetrieval::RetrieveFtp(const QString& address, QString* retrieved_name) {
  failure_ = 0;
  failure_text_.clear();
  failure_reason_.clear();
  OperationScope operation(run_.operations);
  error_text_.clear();
  BusyPointer pointer;
  status_.SetStatus(2, QString());

  QString problem;
  const std::optional<FtpItem> item =
      ReadFtpItem(address, run_.settings.email, credentials_, &problem);
  if (!item) {
    Fail(FtpItemFailureText(problem), problem);
  } else {
    parsed_ = item->parsed;
    remote_path_ = item->remote_path;
    // A file of the same name from elsewhere stays; this one gets the next free name.
    QString local_name = parsed_.file;
    const QString& dir = run_.settings.destination;
    while (PathTaken(dir + local_name)) local_name = NextCopyName(local_name);
    *retrieved_name = local_name;
    local_path_ = dir + local_name;
    // Reuse needs the earlier session to have reached binary mode under the same key, and still to
    // be connected, idle and in Transaction.
    const bool reused = SessionReusable();
    // Resume sends GetFile at once, while Connect goes through the log-in and TYPE first.
    reused ? Resume() : Connect();
    WaitForEnd(local_path_, reused);
  }
  Close();
  // True means the retrieval failed.
  return failure_ != 0;
}

bool FtpRetrieval::SessionReusable() const {
  return binary_ && session_key_ == SessionKey(parsed_) && !retrieval_client_.Busy() &&
         retrieval_client_.State() == FtpClient::kConnected &&
         retrieval_client_.ProtocolState() == FtpClient::kTransaction;
}

void FtpRetrieval::Resume() {
  idle_close_.stop();
  // Marking the transfer open makes Await wait for it.
  run_.operations.Current().SetFtpTransferOpen(true);
  active_ = true;
  retrieval_client_.SetTimeout(timeout_seconds_);
  ShowRetrieving();
  retrieval_client_.GetFile(remote_path_, local_path_);
}

void FtpRetrieval::Connect() {
  idle_close_.stop();
  // binary_ is set again only when TYPE completes, so a failed connect leaves no session to reuse.
  binary_ = false;
  session_key_ = SessionKey(parsed_);
  ShowStatus(kConnectingViaFtp + parsed_.host);
  status_.SetProgressMaximum(kConnectSteps);

  retrieval_client_.SetRemotePort(kDefaultPort);
  // Port -1 means the address gave none, so port 21 is used.
  if (parsed_.port != -1 && parsed_.port != kDefaultPort)
    retrieval_client_.SetRemotePort(parsed_.port);
  // A session left open earlier is ended, and its last events delivered, before
  // they could be taken for this one's.
  if (retrieval_client_.State() != FtpClient::kDisconnected) retrieval_client_.Cancel();
  WaitUntil([this] {
    const bool closed = retrieval_client_.State() == FtpClient::kDisconnected;
    return Stopped() || (!retrieval_client_.Busy() && closed);
  });
  // A stop during the wait starts nothing, and Await then returns at once.
  if (Stopped()) return;
  run_.operations.Current().SetFtpTransferOpen(true);
  active_ = true;
  retrieval_client_.SetTimeout(timeout_seconds_);
  retrieval_client_.Connect(parsed_.host);
}

void FtpRetrieval::Await() {
  WaitUntil([this] {
    // The wait ends on an error, when the transfer closes (kEnded or a fall back to Base), or on a
    // stop.
    return failure_ != 0 || !run_.operations.Current().FtpTransferOpen() || Stopped();
  });
}

void FtpRetrieval::WaitForEnd(const QString& local_path, bool reused) {
  Await();
  // A reused session that the server closed meanwhile gets one fresh connect, unless the file has
  // already been written.
  if (reused && !Stopped() && SessionLostBy(failure_) &&
      !QFile::exists(local_path)) {
    failure_ = 0;
    error_text_.clear();
    Connect();
    Await();
  }
  // A session that fell back to its start without an error has still not
  // delivered the file.
  const bool delivered = QFile::exists(local_path);
  if (failure_ == 0 && !Stopped() && delivered) return;
  // Ending the session first makes the client remove what it had written.
  if (!Idle(retrieval_client_)) retrieval_client_.Cancel();
  // Whatever the client left under the local name is removed.
  if (QFile::exists(local_path)) QFile::remove(local_path);
  if (!Stopped()) {
    // The reason of the failure, not the last cheerful reply before it.
    QString why = error_text_;
    if (why.isEmpty()) why = retrieval_client_.LastReplyText();
    if (why.isEmpty()) why = QStringLiteral("the server ended the session without the file");
    ShowFailure(kErrorRetrievingFtpFile + why);
    failure_text_ = kErrorRetrievingFtpFile + why;
    failure_reason_ = why;
  }
  // With no error code but no file either, failure_ becomes -1 so the caller sees a failure.
  if (failure_ == 0) failure_ = -1;
}

void FtpRetrieval::Close() {
  // A session that delivered its file waits for the next one.
  const bool keep = failure_ == 0 && !Stopped() && binary_ &&
                    retrieval_client_.ProtocolState() == FtpClient::kTransaction;
  if (keep) {
    idle_close_.start();
  } else if (!Idle(retrieval_client_)) {
    retrieval_client_.Cancel();
  }
  // Clearing binary_ rules out reuse on the next call.
  if (!keep) binary_ = false;
  active_ = false;
  status_.SetProgress(0);
  status_.SetStatus(2, QString());
  // "Done." replaces the retrieving text only when nothing else has been shown since.
  if (retrieving_shown_) ShowStatus(kDoneDot);
}

void FtpRetrieval::OnProtocolStateChanged() {
  if (!active_) return;
  status_.SetStatus(2, retrieval_client_.ProtocolStateText());
  const int state = retrieval_client_.ProtocolState();
  if (state == FtpClient::kAuthorization) {
    status_.SetProgress(0);
    ShowStatus(kLoggingIn);
    retrieval_client_.SetUserName(parsed_.user);
    retrieval_client_.SetPassword(parsed_.password);
    // Logs in with the address's user and password; reaching Transaction afterwards sets the
    // binary type.
    retrieval_client_.LogIn(parsed_.user, parsed_.password);
  } else if (state == FtpClient::kTransaction) {
    retrieval_client_.SetTransferType(FtpClient::kTypeBinary);
  } else if (state == FtpClient::kBase) {
    // Falling back to Base closes the transfer, which ends the wait in Await.
    run_.operations.Current().SetFtpTransferOpen(false);
  }
}

void FtpRetrieval::OnTransferTypeCompleted() {
  if (!active_) return;
  // From here on, Close may keep this session for reuse.
  binary_ = true;
  ShowRetrieving();
  retrieval_client_.GetFile(remote_path_, local_path_);
}

void FtpRetrieval::OnData(const FtpTransferData& data) {
  if (!active_) return;
  switch (data.state) {
    case FtpTransferData::kBegun:
      run_.operations.Current().SetFtpTransferOpen(true);
      break;
    case FtpTransferData::kDataArrived: {
      const int percent = ShowTransferProgress(status_, data.transferred, data.total);
      // A negative percent is not shown, and the status line keeps its text.
      if (percent >= 0) {
        ShowStatus(kConnectedRetrieving + QString::number(percent) + u')');
      }
      break;
    }
    case FtpTransferData::kEnded:
      run_.operations.Current().SetFtpTransferOpen(false);
      break;
    default:
      break;
  }
}

void FtpRetrieval::OnError(int number, const QString& description) {
  if (!active_) return;
  ShowFailure(kErrorPrefix + description);
  // A server's refusal keeps its code: "550 No such file".
  error_text_ = number > 0 ? QString::number(number) + u' ' + description : description;
  // A zero code still counts as a failure and is stored as -1.
  failure_ = number != 0 ? number : -1;
}

void FtpRetrieval::Fail(const QString& text, const QString& reason) {
  failure_ = -1;
  failure_text_ = text;
  failure_reason_ = reason;
  ShowFailure(text);
}

void FtpRetrieval::ShowStatus(const QString& text) {
  // Any other status text clears retrieving_shown_, so Close's "Done." does not overwrite it.
  retrieving_shown_ = false;
  status_.SetStatus(1, text);
}

void FtpRetrieval::ShowFailure(const QString& text) {
  retrieving_shown_ = false;
  status_.SetFailure(text);
}

void FtpRetrieval::ShowRetrieving() {
  status_.SetStatus(1, kRetrievingFile + parsed_.file);
  retrieving_shown_ = true;
}

}  // namespace kelvane
