/*
 * FtpSession opens a client step by step: connect, log in, then binary type, driven by the
 * client's protocol-state signals. Each Open ends in Opened or OpenFailed, and the opening_ flag
 * makes late signals from an ended attempt count for nothing. FtpSessionPool lends sessions by
 * login key and opens new ones up to a per-server limit. It lowers that limit when a server
 * refuses a session, and closes every unlent session when its idle timer fires.
 */
#include "core/net/ftp_session_pool.h"

#include <QMetaObject>

#include "core/net/ftp_client.h"

namespace kelvane {

// Socket errors are numbered from -1 down to -99 (kErrorSocketBase minus the socket error), so the
// range test catches all of them and no error of our own.
bool SessionLostBy(int error_number) {
  return error_number == FtpClient::kErrorConnectionClosed ||
         error_number == FtpClient::kErrorNotConnected || error_number == 421 ||
         (error_number <= FtpClient::kErrorSocketBase && error_number > FtpClient::kErrorTimeout);
}

FtpSession::FtpSession(std::unique_ptr<FtpClient> client, const FtpLogin& login)
    : client_(std::move(client)), login_(login) {
  connect(client_.get(), &FtpClient::ProtocolStateChanged, this,
          &FtpSession::OnProtocolStateChanged);
  connect(client_.get(), &FtpClient::Error, this, &FtpSession::OnError);
  // Only while opening is this the final step; afterwards the session is binary and announces
  // Opened.
  connect(client_.get(), &FtpClient::TransferTypeCompleted, this, [this] {
    if (!opening_) return;
    binary_ = true;
    opening_ = false;
    emit Opened();
  });
}

FtpSession::~FtpSession() {
  // Disconnecting first means no client signal reaches this session while it is being destroyed.
  disconnect(client_.get(), nullptr, this, nullptr);
  Close();
}

bool FtpSession::Ready() const {
  return !opening_ && binary_ && !client_->Busy() &&
         client_->ProtocolState() == FtpClient::kTransaction;
}

void FtpSession::Open(int timeout_seconds) {
  opening_ = true;
  client_->SetTimeout(timeout_seconds);
  // A logged-in, idle client is reused. Opened is queued so it arrives from the event loop, and
  // the opening_ check drops it if Close or a failure came first.
  if (client_->ProtocolState() == FtpClient::kTransaction && !client_->Busy()) {
    if (binary_) {
      QMetaObject::invokeMethod(
          this, [this] { if (opening_) { opening_ = false; emit Opened(); } },
          Qt::QueuedConnection);
    } else {
      client_->SetTransferType(FtpClient::kTypeBinary);
    }
    return;
  }
  // What is left of a session the server ended goes at once.
  if (client_->State() != FtpClient::kDisconnected) client_->EndConnection();
  binary_ = false;
  // greeted_ starts false so that a change to kBase left over from an earlier connection is not
  // taken as this attempt failing.
  greeted_ = false;
  logged_in_once_ = false;
  client_->SetUserName(login_.user);
  client_->SetPassword(login_.password);
  client_->SetEncryption(login_.encryption);
  client_->Connect(login_.host, login_.port);
}

void FtpSession::Close() {
  opening_ = false;
  binary_ = false;
  if (client_->State() != FtpClient::kDisconnected ||
      client_->ProtocolState() != FtpClient::kBase) {
    client_->Cancel();
  }
}

void FtpSession::OnProtocolStateChanged() {
  const int state = client_->ProtocolState();
  if (state == FtpClient::kBase) binary_ = false;
  if (!opening_) return;
  if (state == FtpClient::kAuthorization) {
    greeted_ = true;
    client_->LogIn(login_.user, login_.password);
  } else if (state == FtpClient::kTransaction) {
    logged_in_once_ = true;
    if (client_->LoggedInEncrypted()) emit EncryptedLogIn(client_->ProtocolStateShown());
    client_->SetTransferType(FtpClient::kTypeBinary);
  } else if (greeted_) {
    // The end of an earlier session may still be on its way: only this one's counts.
    Fail(FtpClient::kErrorConnectionClosed, QStringLiteral("Connection closed by server"));
  }
}

void FtpSession::OnError(int number, const QString& description) {
  if (!opening_) return;
  // A server error carries a positive reply code, which is put before the text ("530 " plus
  // description); our own negative numbers keep the description alone.
  Fail(number, number > 0 ? QString::number(number) + u' ' + description : description);
}

void FtpSession::Fail(int number, const QString& reason) {
  opening_ = false;
  binary_ = false;
  // The last argument is true when no log-in ever succeeded on this connection.
  emit OpenFailed(number, reason, !logged_in_once_);
}

FtpSessionPool::FtpSessionPool(ClientMaker make_client, QObject* parent)
    : QObject(parent), make_client_(std::move(make_client)) {
  idle_timer_.setSingleShot(true);
  connect(&idle_timer_, &QTimer::timeout, this, &FtpSessionPool::CloseIdle);
}

FtpSessionPool::~FtpSessionPool() = default;

void FtpSessionPool::SetLimitPerServer(int limit) {
  limit_ = qMax(1, limit);
  refused_limits_.clear();
}

int FtpSessionPool::LimitOf(const QString& server_key) const {
  // A server that refused sessions keeps the lower of its learned limit and the general one.
  return qMin(limit_, refused_limits_.value(server_key, limit_));
}

int FtpSessionPool::OpenToServer(const FtpLogin& login) const {
  const QString server = login.ServerKey();
  int open = 0;
  for (const Entry& entry : entries_) open += entry.session->Login().ServerKey() == server;
  return open;
}

FtpSession* FtpSessionPool::Borrow(const FtpLogin& login) {
  const QString key = login.Key();
  Entry* idle_other = nullptr;
  for (Entry& entry : entries_) {
    if (entry.lent) continue;
    if (entry.session->Login().Key() == key) {
      entry.lent = true;
      return entry.session.get();
    }
    if (entry.session->Login().ServerKey() == login.ServerKey()) idle_other = &entry;
  }
  // At the server's limit, the last idle session of another login to that server is closed to make
  // room; without one, nullptr means nothing can be lent now.
  if (OpenToServer(login) >= LimitOf(login.ServerKey())) {
    // A session of another login to the full server makes room for this one.
    if (idle_other == nullptr) return nullptr;
    Remove(idle_other->session.get());
  }
  entries_.push_back(Entry{std::make_unique<FtpSession>(make_client_(), login), true});
  FtpSession* session = entries_.back().session.get();
  connect(session, &FtpSession::EncryptedLogIn, this,
          [this, host = login.host](const QString& shown) { emit EncryptedLogIn(host, shown); });
  return session;
}

void FtpSessionPool::GiveBack(FtpSession* session) {
  for (Entry& entry : entries_) {
    if (entry.session.get() != session) continue;
    // A session returned without a logged-in client is discarded rather than kept idle.
    if (session->Client().ProtocolState() != FtpClient::kTransaction) {
      Remove(session);
      return;
    }
    entry.lent = false;
    ArmIdleTimer();
    return;
  }
}

bool FtpSessionPool::DropRefused(FtpSession* session) {
  const FtpLogin login = session->Login();
  // The only session to a server is never dropped for a refusal.
  if (OpenToServer(login) <= 1) return false;
  Remove(session);
  // The limit becomes the count left after removal: with 3 open and one refused, the server's
  // limit becomes 2.
  refused_limits_.insert(login.ServerKey(), qMax(1, OpenToServer(login)));
  return true;
}

void FtpSessionPool::Drop(FtpSession* session) { Remove(session); }

void FtpSessionPool::Remove(FtpSession* session) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->session.get() != session) continue;
    // Deleted from the event loop: it may be inside one of its own signals.
    std::unique_ptr<FtpSession> gone = std::move(it->session);
    entries_.erase(it);
    gone->Close();
    gone.release()->deleteLater();
    return;
  }
}

void FtpSessionPool::CloseIdle() {
  std::vector<FtpSession*> idle;
  for (const Entry& entry : entries_)
    if (!entry.lent) idle.push_back(entry.session.get());
  for (FtpSession* session : idle) Remove(session);
}

void FtpSessionPool::ArmIdleTimer() {
  // With idle_ms_ at zero or below, idle sessions are not closed by time; each give-back restarts
  // the countdown.
  if (idle_ms_ > 0) idle_timer_.start(idle_ms_);
}

}  // namespace kelvane
