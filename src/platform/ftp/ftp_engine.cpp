#include "platform/ftp/ftp_engine.h"

#include "core/address/ftp_name_text.h"

#include <sys/socket.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QPointer>
#include <cerrno>

#include "core/net/server_time.h"
#include "platform/ftp/ftp_reply_values.h"

namespace kelvane {

Q_LOGGING_CATEGORY(lcFtp, "kelvane.ftp", QtWarningMsg)

namespace {

constexpr int kQuitGraceMs = 2000;
constexpr qsizetype kChunkSize = 256 * 1024;
constexpr qsizetype kLongestReplyLine = 64 * 1024;

// The file the retrieval could not open, write or finish, and why.
QString CannotWrite(const StagedFile& file) {
  return QStringLiteral("Cannot write %1").arg(file.ErrorString());
}

QString SocketStateText(int state) {
  switch (state) {
    case FtpClient::kConnecting: return QStringLiteral("Connecting");
    case FtpClient::kResolvingHost: return QStringLiteral("Resolving Host");
    case FtpClient::kConnected: return QStringLiteral("Connected");
    case FtpClient::kDisconnecting: return QStringLiteral("Disconnecting");
    default: return QStringLiteral("Disconnected");
  }
}

int StateOfSocket(QAbstractSocket::SocketState socket_state) {
  switch (socket_state) {
    case QAbstractSocket::HostLookupState: return FtpClient::kResolvingHost;
    case QAbstractSocket::ConnectingState: return FtpClient::kConnecting;
    case QAbstractSocket::ConnectedState: return FtpClient::kConnected;
    case QAbstractSocket::ClosingState: return FtpClient::kDisconnecting;
    default: return FtpClient::kDisconnected;
  }
}

}  // namespace

FtpEngine::FtpEngine(QObject* parent) : FtpClient(parent), chunk_(kChunkSize, Qt::Uninitialized) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &FtpEngine::OnTimeout);
  connect(&slow_data_watch_, &SlowTransferWatch::TooSlow, this, &FtpEngine::OnDataTooSlow);
  connect(&control_, &QAbstractSocket::stateChanged, this, &FtpEngine::OnControlStateChanged);
  connect(&control_, &QAbstractSocket::errorOccurred, this, &FtpEngine::OnControlError);
  connect(&control_, &QIODevice::readyRead, this, &FtpEngine::OnControlReadyRead);
  connect(&control_, &QAbstractSocket::disconnected, this, &FtpEngine::OnControlDisconnected);
  // FTP goes straight to the server, whatever proxy the HTTP side uses; the
  // control connection's commands are written to its descriptor as they are.
  control_.setProxy(QNetworkProxy::NoProxy);
  data_.setProxy(QNetworkProxy::NoProxy);
  // Keeps memory flat when the disk is slower than the network: the kernel's
  // flow control holds the rest back.
  data_.setReadBufferSize(4 * kChunkSize);
  connect(&data_, &QAbstractSocket::connected, this, &FtpEngine::OnDataConnected);
  connect(&data_, &QIODevice::readyRead, this, &FtpEngine::OnDataReadyRead);
  connect(&data_, &QAbstractSocket::disconnected, this, &FtpEngine::OnDataDisconnected);
  connect(&data_, &QAbstractSocket::errorOccurred, this, &FtpEngine::OnDataError);
  ConnectTlsSignals();
}

FtpEngine::~FtpEngine() {
  // No events go out from here on; a partial file is still removed.
  disconnect(&control_, nullptr, this, nullptr);
  disconnect(&data_, nullptr, this, nullptr);
  data_.abort();
  transfer_.file.reset();
  control_.abort();
}

// --- state ------------------------------------------------------------------

const char* FtpEngine::StepName(Step step) {
  switch (step) {
    case Step::kIdle: return "Idle";
    case Step::kConnecting: return "Connecting";
    case Step::kGreeting: return "Greeting";
    case Step::kAuthTls: return "AuthTls";
    case Step::kTlsHandshake: return "TlsHandshake";
    case Step::kPbsz: return "Pbsz";
    case Step::kProt: return "Prot";
    case Step::kReady: return "Ready";
    case Step::kUser: return "User";
    case Step::kPass: return "Pass";
    case Step::kType: return "Type";
    case Step::kCdup: return "Cdup";
    case Step::kPwd: return "Pwd";
    case Step::kCwd: return "Cwd";
    case Step::kCwdThenPassive: return "CwdThenPassive";
    case Step::kRefusedCwd: return "RefusedCwd";
    case Step::kFeat: return "Feat";
    case Step::kOptsUtf8: return "OptsUtf8";
    case Step::kOptsMlst: return "OptsMlst";
    case Step::kSizeOnly: return "SizeOnly";
    case Step::kMdtmOnly: return "MdtmOnly";
    case Step::kFeatBeforeTime: return "FeatBeforeTime";
    case Step::kMdtm: return "Mdtm";
    case Step::kSize: return "Size";
    case Step::kEpsv: return "Epsv";
    case Step::kRest: return "Rest";
    case Step::kPasv: return "Pasv";
    case Step::kDataConnecting: return "DataConnecting";
    case Step::kTransferStart: return "TransferStart";
    case Step::kTransferring: return "Transferring";
    case Step::kQuit: return "Quit";
  }
  return "?";
}

void FtpEngine::SetStep(Step step) {
  if (step == step_) return;
  qCDebug(lcFtp) << "step" << StepName(step_) << "->" << StepName(step);
  step_ = step;
  if (step == Step::kIdle || step == Step::kReady) {
    timer_.stop();
    Post([] {});  // BusyEnded goes out once the command's events have
  }
}

QString FtpEngine::StateText() const { return SocketStateText(state_); }

QString FtpEngine::ProtocolStateText() const {
  switch (protocol_state_) {
    case kAuthorization: return QStringLiteral("Authorization");
    case kTransaction: return QStringLiteral("Transaction");
    default: return QStringLiteral("Base");
  }
}

bool FtpEngine::Busy() const {
  return (step_ != Step::kIdle && step_ != Step::kReady) || posted_events_ > 0;
}

void FtpEngine::SetProtocolState(int protocol_state) {
  if (protocol_state == protocol_state_) return;
  protocol_state_ = protocol_state;
  Post([this] { emit ProtocolStateChanged(); });
}

void FtpEngine::BecomeReady() { SetStep(Step::kReady); }

// --- events -----------------------------------------------------------------

// Events go out from the event loop, never from inside the engine, so a
// handler may call the engine again or wait in a nested loop.
// The client counts as busy until they have gone out: a caller that waits for
// the busy flag to clear has then seen the command's events.
void FtpEngine::Post(std::function<void()> event) {
  ++posted_events_;
  QMetaObject::invokeMethod(
      this,
      [this, event = std::move(event)] {
        --posted_events_;
        const QPointer<FtpEngine> alive(this);
        event();
        if (alive && !Busy()) emit BusyEnded();
      },
      Qt::QueuedConnection);
}

void FtpEngine::PostError(int number, const QString& description) {
  qCDebug(lcFtp) << "error" << number << description;
  Post([this, number, description] { emit Error(number, description); });
}

void FtpEngine::PostData(int state, const QString& text) {
  FtpTransferData data;
  data.state = state;
  data.total = transfer_.total;
  data.transferred = transfer_.transferred;
  data.size_announced = transfer_.size_announced;
  data.resumed_from = transfer_.resume_from;
  data.text = text;
  Post([this, data] { emit DataEvent(data); });
}

// --- commands ---------------------------------------------------------------

bool FtpEngine::StartCommand(const char* what, bool is_transfer) {
  int number = 0;
  QString description;
  if (step_ != Step::kReady && step_ != Step::kIdle) {
    number = kErrorBusy;
    description = QStringLiteral("Busy: cannot start %1").arg(QLatin1String(what));
  } else if (step_ != Step::kReady) {
    number = kErrorNotConnected;
    description = QStringLiteral("Not connected: cannot start %1").arg(QLatin1String(what));
  } else {
    return true;
  }
  PostError(number, description);
  if (is_transfer) PostData(FtpTransferData::kFailed);
  return false;
}

bool FtpEngine::CheckArgument(const QByteArray& argument, bool is_transfer) {
  // A line break would let the argument smuggle further commands in.
  if (!argument.contains('\r') && !argument.contains('\n')) return true;
  PostError(kErrorBadArgument, QStringLiteral("Invalid argument: line break"));
  if (is_transfer) PostData(FtpTransferData::kFailed);
  return false;
}

void FtpEngine::Send(const QByteArray& command, Step next) {
  qCDebug(lcFtp).noquote() << "send"
                           << (command.startsWith("PASS ") ? QByteArray("PASS ****") : command);
  SetStep(next);
  data_activity_ = false;
  WriteControl(command + "\r\n");
  RestartTimer();
}

// A command goes out at once, and straight to the kernel while nothing waits
// in the socket's own buffer: the buffered path would send it only on the next
// pass of the event loop and arm and disarm a write notifier for it, each of
// which wakes the loop once more; a crawl sends two commands per directory.
void FtpEngine::WriteControl(const QByteArray& line) {
  qsizetype sent = 0;
  // Under TLS every byte goes through the socket's encryption.
  if (control_.state() == QAbstractSocket::ConnectedState && control_.bytesToWrite() == 0 &&
      control_.mode() == QSslSocket::UnencryptedMode) {
    const int fd = int(control_.socketDescriptor());
    ssize_t n = 0;
    do {
      n = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) sent = n;
  }
  if (sent == line.size()) return;
  // The rest, or a failure, which the socket then reports as its error.
  control_.write(line.constData() + sent, line.size() - sent);
  control_.flush();
}

void FtpEngine::RestartTimer() {
  if (timeout_seconds_ > 0) timer_.start(timeout_seconds_ * 1000);
}

void FtpEngine::Connect(const QString& host) { Connect(host, remote_port_); }

void FtpEngine::Connect(const QString& host, int port) {
  if (step_ != Step::kIdle || control_.state() != QAbstractSocket::UnconnectedState) {
    PostError(kErrorBusy, QStringLiteral("Already connected"));
    return;
  }
  if (host.isEmpty() || port <= 0 || port > 65535) {
    PostError(kErrorBadArgument, QStringLiteral("Invalid host or port"));
    return;
  }
  remote_port_ = port;
  features_known_ = false;
  data_protected_ = false;
  reader_.Clear();
  last_reply_.clear();
  SetStep(Step::kConnecting);
  RestartTimer();
  if (encryption_ == FtpEncryption::kImplicit) {
    control_.setSslConfiguration(TlsConfiguration());
    control_.connectToHostEncrypted(host, quint16(port));
    return;
  }
  control_.connectToHost(host, quint16(port));
}

void FtpEngine::LogIn(const QString& user, const QString& password) {
  user_ = user;
  password_ = password;
  if (!StartCommand("log-in", false) || !CheckArgument((user + password).toUtf8(), false)) return;
  Send("USER " + user.toUtf8(), Step::kUser);
}

void FtpEngine::SetTransferType(int type) {
  if (!StartCommand("TYPE", false)) return;
  Send(type == kTypeBinary ? QByteArray("TYPE I") : QByteArray("TYPE A"), Step::kType);
}

void FtpEngine::GoToParentDirectory() {
  if (!StartCommand("CDUP", false)) return;
  Send("CDUP", Step::kCdup);
}

void FtpEngine::AskCurrentDirectory() {
  if (!StartCommand("PWD", false)) return;
  Send("PWD", Step::kPwd);
}

void FtpEngine::ChangeDirectory(const QString& path) {
  const QByteArray bytes = FtpPathBytes(path);
  if (!StartCommand("CWD", false) || !CheckArgument(bytes, false)) return;
  Send("CWD " + bytes, Step::kCwd);
}

void FtpEngine::ListDirectoryIn(const QString& path, bool machine) {
  const QByteArray bytes = FtpPathBytes(path);
  if (!StartCommand("CWD", false) || !CheckArgument(bytes, false)) return;
  StartTransfer(TransferKind::kList, machine ? QByteArray("MLSD") : QByteArray("LIST"));
  const QByteArray cwd = "CWD " + bytes;
  qCDebug(lcFtp).noquote() << "send" << cwd << "and EPSV";
  SetStep(Step::kCwdThenPassive);
  data_activity_ = false;
  // Servers read their commands in order: EPSV's reply follows CWD's.
  WriteControl(cwd + "\r\nEPSV\r\n");
  RestartTimer();
}

void FtpEngine::AskFeatures() {
  if (!StartCommand("FEAT", false)) return;
  machine_listing_offered_ = false;
  utf8_offered_ = false;
  Send("FEAT", Step::kFeat);
}

void FtpEngine::AskFileSize(const QString& path) {
  last_file_size_ = -1;
  const QByteArray bytes = FtpPathBytes(path);
  if (!StartCommand("SIZE", false) || !CheckArgument(bytes, false)) return;
  Send("SIZE " + bytes, Step::kSizeOnly);
}

// MDTM goes whether FEAT listed it or not: a refusal only means no time.
void FtpEngine::AskFileTime(const QString& path) {
  last_file_time_ = QDateTime();
  const QByteArray bytes = FtpPathBytes(path);
  if (!StartCommand("MDTM", false) || !CheckArgument(bytes, false)) return;
  Send("MDTM " + bytes, Step::kMdtmOnly);
}

void FtpEngine::ListMachineDirectory() {
  if (!StartCommand("MLSD", true)) return;
  StartTransfer(TransferKind::kList, QByteArray("MLSD"));
  StartPassive();
}

void FtpEngine::ListDirectory(const QString& path) {
  const QByteArray bytes = FtpPathBytes(path);
  if (!StartCommand("LIST", true) || !CheckArgument(bytes, true)) return;
  StartTransfer(TransferKind::kList, bytes.isEmpty() ? QByteArray("LIST") : "LIST " + bytes);
  StartPassive();
}

void FtpEngine::GetFile(const QString& remote_path, const QString& local_path) {
  const QByteArray bytes = FtpPathBytes(remote_path);
  if (!StartCommand("RETR", true) || !CheckArgument(bytes, true)) return;
  auto file = std::make_unique<StagedFile>(local_path);
  const bool opened = !local_path.isEmpty() && (resume_address_.isEmpty()
                                                    ? file->Open()
                                                    : file->OpenResumable(resume_address_));
  if (!opened) {
    PostError(kErrorLocalFile, CannotWrite(*file));
    PostData(FtpTransferData::kFailed);
    return;
  }
  StartTransfer(TransferKind::kRetrieve, "RETR " + bytes);
  transfer_.file = std::move(file);
  transfer_.record_address = resume_address_;
  if (!server_time_kept_) return AskSizeThenRetrieve();
  if (listed_time_.isValid()) {
    transfer_.file->SetModificationTime(listed_time_);
    transfer_.server_time = FtpServerTimeText(listed_time_);
    return AskSizeThenRetrieve();
  }
  if (!features_known_) return Send("FEAT", Step::kFeatBeforeTime);
  AskTimeThenRetrieve();
}

void FtpEngine::AskTimeThenRetrieve() {
  if (!time_offered_) return AskSizeThenRetrieve();
  Send("MDTM " + RetrievedPath(), Step::kMdtm);
}

void FtpEngine::AskSizeThenRetrieve() {
  // A staged file is continued only when the size matches its record's.
  if (!size_before_retrieve_ && transfer_.file->ResumeOffset() == 0) {
    if (DecideResume()) StartPassive();
    return;
  }
  Send("SIZE " + RetrievedPath(), Step::kSize);
}

// A staged file is continued only when its record and the server agree on
// the file (a size or a time known on both sides, none differing) and it is
// shorter than the server's; any other starts over, never trusted.
bool FtpEngine::DecideResume() {
  const qint64 offset = transfer_.file->ResumeOffset();
  if (offset <= 0) return true;
  const StagedRecord& record = transfer_.file->FoundRecord();
  const bool sizes = record.length >= 0 && transfer_.server_size >= 0;
  const bool times = !record.last_modified.isEmpty() && !transfer_.server_time.isEmpty();
  const bool same = (sizes || times) && (!sizes || record.length == transfer_.server_size) &&
                    (!times || record.last_modified == transfer_.server_time);
  if (same && (transfer_.server_size < 0 || offset < transfer_.server_size)) {
    transfer_.resume_from = offset;
    return true;
  }
  return RestartStagedFile();
}

bool FtpEngine::RestartStagedFile() {
  transfer_.resume_from = 0;
  transfer_.transferred = 0;
  if (transfer_.file->Restart()) return true;
  Fail(kErrorLocalFile, CannotWrite(*transfer_.file), false);
  return false;
}

// Without a size or a time a later answer could not be matched: no record,
// and the file is not kept when the transfer fails.
void FtpEngine::KeepRecord() {
  if (transfer_.record_address.isEmpty()) return;
  if (transfer_.server_size < 0 && transfer_.server_time.isEmpty()) return;
  transfer_.file->WriteRecord(
      StagedRecord{transfer_.record_address, {}, transfer_.server_time, transfer_.server_size});
}

void FtpEngine::OnRestReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  if (reply.code == 350) {
    transfer_.transferred = transfer_.resume_from;
  } else if (!RestartStagedFile()) {
    return;
  }
  Send(transfer_.command, Step::kTransferStart);
}

void FtpEngine::Cancel() {
  if (step_ == Step::kIdle && control_.state() == QAbstractSocket::UnconnectedState) return;
  const bool was_transferring = transfer_.kind != TransferKind::kNone;
  AbortTransfer();
  if (control_.state() != QAbstractSocket::ConnectedState) {
    Drop();
    return;
  }
  if (step_ == Step::kQuit) return;
  if (was_transferring) WriteControl("ABOR\r\n");
  Send("QUIT", Step::kQuit);
  timer_.start(kQuitGraceMs);
  control_.disconnectFromHost();
}

void FtpEngine::EndConnection() {
  AbortTransfer();
  Drop();
}

// --- control connection -----------------------------------------------------

void FtpEngine::OnControlStateChanged(QAbstractSocket::SocketState socket_state) {
  const int state = StateOfSocket(socket_state);
  if (state == state_) return;
  state_ = state;
  if (state == kConnected && step_ == Step::kConnecting) {
    // One command per round trip: nothing to gain from holding small segments back.
    control_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    SetStep(Step::kGreeting);
    RestartTimer();
  }
  Post([this] { emit StateChanged(); });
}

void FtpEngine::OnControlError(QAbstractSocket::SocketError error) {
  if (step_ == Step::kQuit || step_ == Step::kIdle) return;
  if (error == QAbstractSocket::RemoteHostClosedError) {
    // Closing while nothing runs is the server's right; mid-command it is a
    // failure, unless only the data of a confirmed transfer are still to come.
    if (step_ != Step::kReady && !OnlyDataOutstanding()) {
      const QString how = transfer_.kind == TransferKind::kRetrieve && transfer_.begun
                              ? QStringLiteral("Connection closed after ") + TransferredText()
                              : QStringLiteral("Connection closed by server");
      Fail(kErrorConnectionClosed, how, false);
    }
    OnControlClosedUnderTls();
    return;
  }
  if (IsTlsFailure(error)) {
    Fail(kErrorSecurity, TlsFailureText(control_), true);
    return;
  }
  Fail(kErrorSocketBase - int(error), control_.errorString(), false);
}

void FtpEngine::OnControlDisconnected() {
  // A server that closes right after "226" may do so before its data
  // connection has delivered the last bytes: the file is finished first.
  if (OnlyDataOutstanding()) {
    control_closed_ = true;
    return;
  }
  EndSession();
}

bool FtpEngine::OnlyDataOutstanding() const {
  return transfer_.kind != TransferKind::kNone && transfer_.reply_ended && data_open_;
}

void FtpEngine::EndSession() {
  control_closed_ = false;
  data_protected_ = false;
  AbortTransfer();
  reader_.Clear();
  SetStep(Step::kIdle);
  SetProtocolState(kBase);
}

void FtpEngine::OnTimeout() {
  if (data_activity_ && step_ != Step::kQuit) {  // data came in since the last look
    data_activity_ = false;
    RestartTimer();
    return;
  }
  if (step_ == Step::kQuit) {
    Drop();
    return;
  }
  Fail(kErrorTimeout, QStringLiteral("Timed out waiting for the server"), true);
}

void FtpEngine::OnControlReadyRead() {
  reader_.Append(control_.readAll());
  while (control_.state() == QAbstractSocket::ConnectedState) {
    std::optional<FtpReply> reply = reader_.Next();
    if (!reply) break;
    OnReply(*reply);
  }
  if (reader_.PendingSize() > kLongestReplyLine) {
    Fail(kErrorBadReply, QStringLiteral("Invalid reply: line too long"), true);
  }
}

void FtpEngine::OnReply(const FtpReply& reply) {
  qCDebug(lcFtp).noquote() << "reply" << reply.last_line;
  last_reply_ = reply.last_line;
  if (step_ == Step::kQuit || step_ == Step::kReady || step_ == Step::kIdle) return;
  if (reply.code == 0) {
    Fail(kErrorBadReply, QStringLiteral("Invalid reply: ") + reply.last_line, true);
    return;
  }
  if (reply.code == 421) {  // the server is closing the session
    Fail(reply.code, reply.text, true);
    return;
  }
  RestartTimer();
  switch (step_) {
    case Step::kGreeting: OnGreeting(reply); break;
    case Step::kAuthTls: OnAuthReply(reply); break;
    case Step::kPbsz:
    case Step::kProt: OnProtectionReply(reply); break;
    case Step::kUser:
    case Step::kPass: OnLogInReply(reply); break;
    case Step::kType:
      OnSimpleReply(reply, [this] { Post([this] { emit TransferTypeCompleted(); }); });
      break;
    case Step::kCdup:
    case Step::kCwd: OnSimpleReply(reply, [] {}); break;
    case Step::kCwdThenPassive: OnCwdThenPassiveReply(reply); break;
    case Step::kRefusedCwd: OnReplyAfterRefusedCwd(reply); break;
    case Step::kFeat: OnFeatureReply(reply); break;
    case Step::kOptsUtf8:
      if (!reply.IsPreliminary()) AfterFeatures();
      break;
    case Step::kOptsMlst:
      // A server that keeps all its facts still lists: any answer will do.
      if (!reply.IsPreliminary()) BecomeReady();
      break;
    case Step::kSizeOnly:
      if (reply.IsPreliminary()) break;
      // No size is no failure: the caller goes on without one.
      if (reply.code == 213) last_file_size_ = ParseSizeReply(reply.text);
      if (last_file_size_ < 0) last_file_size_ = -1;
      BecomeReady();
      Post([this] { emit FileSizeReply(); });
      break;
    case Step::kMdtmOnly:
      if (reply.IsPreliminary()) break;
      if (reply.code == 213) {
        last_file_time_ = FtpServerTime(reply.text, QDateTime::currentDateTimeUtc())
                              .value_or(QDateTime());
      }
      BecomeReady();
      Post([this] { emit FileTimeReply(); });
      break;
    case Step::kPwd:
      OnSimpleReply(reply, [this] { Post([this] { emit DirectoryReply(); }); });
      break;
    case Step::kFeatBeforeTime:
      if (reply.IsPreliminary()) break;
      ReadFeatures(reply);
      AskTimeThenRetrieve();
      break;
    case Step::kMdtm:
      if (reply.IsPreliminary()) break;
      // No time is no failure: the file keeps the time it is written.
      if (reply.code == 213) {
        const auto modified = FtpServerTime(reply.text, QDateTime::currentDateTimeUtc());
        if (modified && transfer_.file) transfer_.file->SetModificationTime(*modified);
        if (modified) transfer_.server_time = FtpServerTimeText(*modified);
      }
      AskSizeThenRetrieve();
      break;
    case Step::kSize:
      if (reply.IsPreliminary()) break;
      if (reply.code == 213) {
        transfer_.total = qMax<qint64>(0, ParseSizeReply(reply.text));
        if (ParseSizeReply(reply.text) >= 0) transfer_.server_size = transfer_.total;
      }
      if (DecideResume()) StartPassive();
      break;
    case Step::kRest: OnRestReply(reply); break;
    case Step::kEpsv:
    case Step::kPasv: OnPassiveReply(reply); break;
    case Step::kDataConnecting:
    case Step::kTransferStart:
    case Step::kTransferring: OnTransferReply(reply); break;
    default: break;
  }
}

void FtpEngine::OnGreeting(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;  // "120 ready in a moment"
  if (reply.code / 100 != 2) {
    Fail(reply.code, reply.text, true);
    return;
  }
  SecureSession();
}

void FtpEngine::OnLogInReply(const FtpReply& reply) {
  if (reply.code == 230 || (step_ == Step::kPass && reply.code == 202)) {
    BecomeReady();
    SetProtocolState(kTransaction);
  } else if (step_ == Step::kUser && reply.code == 331) {
    Send("PASS " + password_.toUtf8(), Step::kPass);
  } else if (!reply.IsPreliminary()) {
    Fail(reply.code, reply.text, false);
  }
}

void FtpEngine::OnSimpleReply(const FtpReply& reply, const std::function<void()>& on_success) {
  if (reply.IsPreliminary()) return;
  if (reply.code / 100 == 2) {
    BecomeReady();
    on_success();
  } else {
    Fail(reply.code, reply.text, false);
  }
}

void FtpEngine::OnFeatureReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  ReadFeatures(reply);
  AfterFeatures();
}

void FtpEngine::ReadFeatures(const FtpReply& reply) {
  features_known_ = true;
  machine_listing_offered_ = false;
  utf8_offered_ = false;
  time_offered_ = false;
  // A server without FEAT is an older one, not a failure: LIST serves.
  if (reply.code / 100 != 2) return;
  for (const QString& line : reply.inner_lines) {
    const QString feature = line.trimmed().section(u' ', 0, 0).toUpper();
    if (feature == QLatin1String("MLST") || feature == QLatin1String("MLSD")) {
      machine_listing_offered_ = true;
    }
    if (feature == QLatin1String("UTF8")) utf8_offered_ = true;
    if (feature == QLatin1String("MDTM")) time_offered_ = true;
  }
}

void FtpEngine::AfterFeatures() {
  // A server that can name its files in UTF-8 is asked to: names then come as
  // UTF-8, which the rows show as text. Whatever it answers, the names are
  // sent back as the listing gave them.
  if (utf8_offered_ && step_ == Step::kFeat) {
    Send("OPTS UTF8 ON", Step::kOptsUtf8);
    return;
  }
  // Only the type, the size and the time are read; some servers send ten
  // facts a line.
  if (machine_listing_offered_) {
    Send("OPTS MLST type;size;modify;", Step::kOptsMlst);
    return;
  }
  BecomeReady();
}

void FtpEngine::OnCwdThenPassiveReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  if (reply.code / 100 == 2) {
    SetStep(Step::kEpsv);  // its reply is on its way
    return;
  }
  refused_cwd_ = reply;
  SetStep(Step::kRefusedCwd);
}

// EPSV's answer is read and left unused: nothing is listed, and CWD's refusal
// is what the caller hears.
void FtpEngine::OnReplyAfterRefusedCwd(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  const FtpReply refusal = *refused_cwd_;
  refused_cwd_.reset();
  last_reply_ = refusal.last_line;
  transfer_ = Transfer();
  Fail(refusal.code, refusal.text, false);
}

// --- transfers --------------------------------------------------------------

void FtpEngine::StartTransfer(TransferKind kind, const QByteArray& command) {
  transfer_ = Transfer();
  transfer_.kind = kind;
  transfer_.command = command;
}

void FtpEngine::StartPassive() { Send("EPSV", Step::kEpsv); }

void FtpEngine::OnPassiveReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  std::optional<quint16> port;
  if (reply.code == 229) port = ParseEpsvPort(reply.text);
  if (reply.code == 227) port = ParsePasvPort(reply.text);
  if (port) {
    ConnectData(*port);
  } else if (step_ == Step::kEpsv) {
    Send("PASV", Step::kPasv);
  } else {
    Fail(reply.code / 100 == 2 ? kErrorBadReply : reply.code, reply.text, false);
  }
}

void FtpEngine::ConnectData(quint16 port) {
  SetStep(Step::kDataConnecting);
  // One socket object serves every transfer of the session: a crawl opens a
  // data connection per directory.
  CloseData();
  data_open_ = true;
  data_encrypted_ = false;
  if (data_protected_) {
    data_.setSslConfiguration(control_.sslConfiguration());  // with the session to resume
    data_.setPeerVerifyName(control_.peerVerifyName().isEmpty() ? control_.peerName()
                                                                : control_.peerVerifyName());
  }
  // Whatever address the server named, the data goes to the host we talk to.
  data_.connectToHost(control_.peerAddress(), port);
}

// The command goes out before the data connection's handshake ends: some
// servers answer that handshake only once they have the command.
void FtpEngine::OnDataConnected() {
  SecureDataConnection();
  if (transfer_.kind == TransferKind::kRetrieve) KeepRecord();
  slow_data_watch_.Start();
  // REST goes right before RETR, as the command it modifies.
  if (transfer_.resume_from > 0) {
    Send("REST " + QByteArray::number(transfer_.resume_from), Step::kRest);
    return;
  }
  Send(transfer_.command, Step::kTransferStart);
}

void FtpEngine::OnDataTooSlow() {
  if (!data_open_ || transfer_.kind == TransferKind::kNone) return;
  Fail(kErrorTimeout, slow_data_watch_.Reason(), true);
}

void FtpEngine::BeginTransfer() {
  if (transfer_.begun) return;
  transfer_.begun = true;
  PostData(FtpTransferData::kBegun);
}

void FtpEngine::OnTransferReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) {
    const qint64 announced = ParseAnnouncedSize(reply.text);
    transfer_.size_announced = transfer_.size_announced || announced > 0;
    if (transfer_.total == 0) transfer_.total = qMax<qint64>(0, announced);
    BeginTransfer();
    if (step_ == Step::kTransferStart) SetStep(Step::kTransferring);
  } else if (reply.code / 100 == 2 && step_ != Step::kDataConnecting) {
    BeginTransfer();
    transfer_.reply_ended = true;
    FinishTransferIfDone();
  } else if (transfer_.kind == TransferKind::kRetrieve && transfer_.transferred > 0) {
    Fail(reply.code, reply.text + QStringLiteral(" after ") + TransferredText(), false);
  } else {
    Fail(reply.code, reply.text, false);
  }
}

QString FtpEngine::TransferredText() const {
  const auto amount = [](qint64 bytes) {
    constexpr qint64 kKilo = 1024;
    constexpr qint64 kMega = kKilo * kKilo;
    if (bytes >= 10 * kMega) return QStringLiteral("%1 MB").arg(bytes / kMega);
    if (bytes >= 10 * kKilo) return QStringLiteral("%1 KB").arg(bytes / kKilo);
    return QStringLiteral("%1 bytes").arg(bytes);
  };
  if (transfer_.total <= 0) return amount(transfer_.transferred);
  return amount(transfer_.transferred) + QStringLiteral(" of ") + amount(transfer_.total);
}

void FtpEngine::OnDataReadyRead() {
  if (DeferProtectedRead()) return;
  while (data_open_ && transfer_.kind != TransferKind::kNone && data_.bytesAvailable() > 0) {
    const qint64 size = data_.read(chunk_.data(), chunk_.size());
    if (size <= 0) return;
    BeginTransfer();
    data_activity_ = true;
    slow_data_watch_.Count(size);
    transfer_.transferred += size;
    if (transfer_.kind == TransferKind::kRetrieve) {
      if (FailBeyondAnnouncedSize()) return;
      if (!transfer_.file->Write(chunk_.constData(), size)) {
        // The server's final reply is still to come: only a new session is clean.
        Fail(kErrorLocalFile, CannotWrite(*transfer_.file), true);
        return;
      }
      if (notification_mode_ == 1) PostProgress();
      continue;
    }
    const QString text =
        transfer_.decoder.Decode(QByteArray::fromRawData(chunk_.constData(), size));
    if (transfer_.decoder.LineTooLong()) {
      Fail(kErrorListingLine, QStringLiteral("a listing line longer than 64 KiB"), true);
      return;
    }
    if (listing_to_buffer_) transfer_.whole_listing += text;
    if (notification_mode_ == 1 && !text.isEmpty()) PostData(FtpTransferData::kDataArrived, text);
  }
}

bool FtpEngine::FailBeyondAnnouncedSize() {
  if (transfer_.total <= 0 || transfer_.transferred <= transfer_.total) return false;
  Fail(kErrorBadReply,
       QStringLiteral("the server sent more than the %1 bytes it announced").arg(transfer_.total),
       true);
  return true;
}

// At most one progress event waits in the queue; it tells the counts as they
// are when it goes out, so a fast transfer does not flood the event loop.
void FtpEngine::PostProgress() {
  if (progress_posted_) return;
  progress_posted_ = true;
  Post([this] {
    progress_posted_ = false;
    if (transfer_.kind != TransferKind::kRetrieve) return;
    FtpTransferData data;
    data.state = FtpTransferData::kDataArrived;
    data.total = transfer_.total;
    data.transferred = transfer_.transferred;
    data.size_announced = transfer_.size_announced;
    emit DataEvent(data);
  });
}

void FtpEngine::OnDataDisconnected() {
  if (!data_open_ || transfer_.kind == TransferKind::kNone) return;
  OnDataReadyRead();
  if (transfer_.kind == TransferKind::kNone) return;  // the read failed
  if (DataLeftUnprotected()) {
    Fail(kErrorSecurity, QStringLiteral("Data connection: not encrypted"), true);
    return;
  }
  transfer_.data_ended = true;
  data_open_ = false;
  slow_data_watch_.Stop();
  if (transfer_.kind == TransferKind::kList) {
    const QString rest = transfer_.decoder.Finish();
    if (listing_to_buffer_) transfer_.whole_listing += rest;
    if (notification_mode_ == 1 && !rest.isEmpty()) PostData(FtpTransferData::kDataArrived, rest);
  }
  FinishTransferIfDone();
}

void FtpEngine::OnDataError(QAbstractSocket::SocketError error) {
  if (!data_open_) return;
  if (error == QAbstractSocket::RemoteHostClosedError) return OnDataClosedUnderTls();
  // Once LIST or RETR is out, the server's final reply to it would be read as
  // the reply to our next command: only a new session is clean.
  const bool command_sent = step_ != Step::kDataConnecting;
  if (IsTlsFailure(error)) {
    Fail(kErrorSecurity, QStringLiteral("Data connection: ") + TlsFailureText(data_), true);
    return;
  }
  Fail(kErrorSocketBase - int(error), QStringLiteral("Data connection: ") + data_.errorString(),
       command_sent);
}

void FtpEngine::FinishTransferIfDone() {
  if (!transfer_.data_ended || !transfer_.reply_ended) return;
  // The data may all have come before the reply that announced their length.
  if (transfer_.kind == TransferKind::kRetrieve && FailBeyondAnnouncedSize()) return;
  // A data connection that ended early with a cheerful reply still lost the rest.
  if (transfer_.kind == TransferKind::kRetrieve && transfer_.total > 0 &&
      transfer_.transferred < transfer_.total) {
    Fail(kErrorConnectionClosed, QStringLiteral("Connection closed after ") + TransferredText(),
         false);
    return;
  }
  if (transfer_.file && !transfer_.file->Commit()) {
    Fail(kErrorLocalFile, CannotWrite(*transfer_.file), false);
    return;
  }
  const QString listing = transfer_.whole_listing;
  PostData(FtpTransferData::kEnded, listing);
  transfer_ = Transfer();
  if (control_closed_) {
    EndSession();
  } else {
    BecomeReady();
  }
}

// Ends the data connection without a word from it: what it still emits
// belongs to no transfer.
void FtpEngine::CloseData() {
  data_open_ = false;
  slow_data_watch_.Stop();
  const QSignalBlocker quiet(data_);
  data_.abort();
}

void FtpEngine::AbortTransfer() {
  if (data_open_) CloseData();
  if (transfer_.kind == TransferKind::kNone) return;
  // A staged file with its record stays, to be continued by a later
  // retrieval; an empty one has nothing to continue.
  if (transfer_.file && (transfer_.transferred > 0 || transfer_.file->ResumeOffset() > 0)) {
    transfer_.file->Abandon();
  } else if (transfer_.file) {
    transfer_.file->Discard();
  }
  PostData(FtpTransferData::kFailed);
  transfer_ = Transfer();
}

// --- failures ---------------------------------------------------------------

void FtpEngine::Fail(int number, const QString& description, bool drop) {
  PostError(number, description);
  AbortTransfer();
  if (drop || control_.state() != QAbstractSocket::ConnectedState) {
    Drop();
  } else {
    BecomeReady();
  }
}

void FtpEngine::Drop() {
  timer_.stop();
  control_.abort();
  if (control_closed_ || control_.state() == QAbstractSocket::UnconnectedState) EndSession();
}

}  // namespace kelvane
