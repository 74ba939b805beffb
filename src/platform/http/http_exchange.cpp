#include "platform/http/http_exchange.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QSslConfiguration>
#include <QSslSocket>

#include "platform/tls_trust.h"

namespace kelvane {
namespace {

// A connection that broke or went silent may serve on another try; a refused
// one, an unknown host or a certificate that is not trusted will not.
TransferFailure::Kind KindOfSocketError(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
      return TransferFailure::Kind::kDropped;
    case QAbstractSocket::SocketTimeoutError:
      return TransferFailure::Kind::kTimedOut;
    default:
      return TransferFailure::Kind::kFinal;
  }
}

constexpr qint64 kSocketBufferBytes = 4 << 20;
// Reads take at most this much at once; the buffer grows to it only when that
// much waits, so a small file costs no large allocation.
constexpr qint64 kReadBytes = 1 << 20;
constexpr qint64 kFirstReadBytes = 64 << 10;

bool IsHttps(const QUrl& url) { return url.scheme() == QLatin1String("https"); }

// Between a request and its answer the system delays its acknowledgements,
// hoping to send them with the next request; a server that writes its head
// and its body apart then holds the body back until that acknowledgement
// (40 ms a file on a kept-alive connection). While an answer is incomplete,
// what came is acknowledged at once.
void AcknowledgeAtOnce(const QTcpSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd < 0) return;  // through a proxy's tunnel
  const int on = 1;
  ::setsockopt(int(fd), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

}  // namespace

HttpExchange::HttpExchange(const QUrl& url, const QNetworkProxy& proxy,
                           const QList<QSslCertificate>& extra_cas, Limits limits,
                           QByteArray* read_buffer, QObject* parent)
    : QObject(parent),
      url_(url),
      proxy_(proxy),
      extra_cas_(extra_cas),
      limits_(limits),
      read_buffer_(*read_buffer) {
  head_timer_.setSingleShot(true);
  idle_timer_.setSingleShot(true);
  connect(&head_timer_, &QTimer::timeout, this, [this] {
    const double seconds = limits_.head_timeout_ms / 1000.0;
    if (socket_->state() != QAbstractSocket::ConnectedState) {
      Fail(TransferFailure::Kind::kTimedOut,
           QStringLiteral("no connection within %1 s").arg(seconds));
    } else {
      Fail(TransferFailure::Kind::kTimedOut,
           QStringLiteral("the server's answer did not end its header within %1 s").arg(seconds));
    }
  });
  connect(&idle_timer_, &QTimer::timeout, this, [this] {
    Fail(TransferFailure::Kind::kTimedOut,
         QStringLiteral("nothing arrived for %1 s").arg(limits_.inactivity_timeout_ms / 1000.0));
  });
  connect(&slow_watch_, &SlowTransferWatch::TooSlow, this,
          [this] { Finish(false, slow_watch_.Reason()); });
}

HttpExchange::~HttpExchange() { Detach(); }

void HttpExchange::Start(std::unique_ptr<QTcpSocket> kept) {
  head_timer_.start(limits_.head_timeout_ms);
  idle_timer_.start(limits_.inactivity_timeout_ms);
  slow_watch_.Start();
  through_proxy_ = proxy_.type() == QNetworkProxy::HttpProxy && !IsHttps(url_);
  if (!kept) return Connect();
  kept_ = true;
  socket_ = std::move(kept);
  Attach();
  OnConnected();
}

void HttpExchange::Connect() {
  // Plain http on a plain socket: a TLS socket would load the TLS library for nothing.
  QSslSocket* tls_socket = IsHttps(url_) ? new QSslSocket : nullptr;
  socket_.reset(tls_socket != nullptr ? tls_socket : new QTcpSocket);
  // Memory stays bounded however fast the server sends: the socket holds at
  // most this much before it is read.
  socket_->setReadBufferSize(kSocketBufferBytes);
  Attach();
  const quint16 port = quint16(url_.port(IsHttps(url_) ? 443 : 80));
  if (through_proxy_) {
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->connectToHost(proxy_.hostName(), proxy_.port());
    return;
  }
  // A proxy for https is asked to open a tunnel (CONNECT).
  socket_->setProxy(proxy_.type() == QNetworkProxy::HttpProxy ? proxy_
                                                              : QNetworkProxy(QNetworkProxy::NoProxy));
  if (tls_socket != nullptr) {
    tls_socket->setSslConfiguration(TrustingConfiguration(extra_cas_));
    tls_socket->connectToHostEncrypted(url_.host(), port);
  } else {
    socket_->connectToHost(url_.host(), port);
  }
}

void HttpExchange::Attach() {
  QTcpSocket* socket = socket_.get();
  connect(socket, &QTcpSocket::connected, this, [this] {
    if (!IsHttps(url_)) OnConnected();
  });
  connect(socket, &QTcpSocket::readyRead, this, &HttpExchange::OnReadyRead);
  connect(socket, &QTcpSocket::bytesWritten, this, [this] { idle_timer_.start(); });
  connect(socket, &QTcpSocket::disconnected, this, &HttpExchange::OnDisconnected);
  connect(socket, &QTcpSocket::errorOccurred, this, &HttpExchange::OnSocketError);
  auto* tls_socket = qobject_cast<QSslSocket*>(socket);
  if (tls_socket == nullptr) return;
  connect(tls_socket, &QSslSocket::encrypted, this, &HttpExchange::OnConnected);
  connect(tls_socket, &QSslSocket::sslErrors, this, [this, tls_socket](const QList<QSslError>& errors) {
    if (trust_ && trust_->TrustsUnverified(url_.host(), tls_socket->peerCertificate())) {
      tls_socket->ignoreSslErrors(errors);
      return;
    }
    QStringList texts;
    for (const QSslError& error : errors) texts << error.errorString();
    ssl_failure_ = texts.join(QStringLiteral("; "));
  });
}

// The socket may be inside one of its own signals: it goes from the event loop.
void HttpExchange::Detach() {
  if (!socket_) return;
  socket_->disconnect(this);
  socket_->abort();
  socket_.release()->deleteLater();
}

void HttpExchange::Abort() {
  ended_ = true;
  head_timer_.stop();
  idle_timer_.stop();
  slow_watch_.Stop();
  Detach();
}

std::unique_ptr<QTcpSocket> HttpExchange::TakeReusableConnection() {
  if (!reusable_ || !socket_) return nullptr;
  reusable_ = false;
  return std::move(socket_);
}

QByteArray HttpExchange::RequestBytes() const {
  QByteArray target;
  if (through_proxy_) {
    target = url_.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
  } else {
    target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty()) target = "/";
  }
  QByteArray request = "GET " + target + " HTTP/1.1\r\n";
  request += "Host: " + url_.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() + "\r\n";
  request += "User-Agent: " + user_agent_ + "\r\nAccept: */*\r\n";
  // A file is asked for as stored ("identity"): the announced length is then its size.
  request += "Accept-Encoding: " + accept_encoding_ + "\r\n";
  if (range_from_ > 0) {
    request += "Range: bytes=" + QByteArray::number(range_from_) + "-\r\n";
    if (!if_range_.isEmpty()) request += "If-Range: " + if_range_ + "\r\n";
  }
  if (!if_modified_since_.isEmpty())
    request += "If-Modified-Since: " + if_modified_since_ + "\r\n";
  request += extra_headers_;
  if (!authorization_.isEmpty()) {
    request += "Authorization: " + authorization_ + "\r\n";
  } else if (!url_.userName().isEmpty()) {
    const QByteArray login = (url_.userName() + u':' + url_.password()).toUtf8();
    request += "Authorization: Basic " + login.toBase64() + "\r\n";
  }
  return request + "\r\n";
}

void HttpExchange::OnConnected() {
  idle_timer_.start();
  socket_->write(RequestBytes());
}

void HttpExchange::OnReadyRead() {
  if (ended_) return;
  idle_timer_.start();
  const qint64 wanted = qBound(kFirstReadBytes, socket_->bytesAvailable(), kReadBytes);
  if (read_buffer_.size() < wanted) read_buffer_.resize(wanted);
  QByteArray& piece = body_piece_;
  while (!ended_ && socket_->bytesAvailable() > 0) {
    const qint64 size = socket_->read(read_buffer_.data(), read_buffer_.size());
    if (size <= 0) break;
    answer_begun_ = true;
    slow_watch_.Count(size);
    const bool had_head = parser_.HeadComplete();
    piece.resize(0);  // keeps its room unless a receiver still holds the last piece
    const bool ok = parser_.Feed(read_buffer_.constData(), size, &piece);
    if (!ok) return Finish(false, parser_.Error());
    if (!had_head && parser_.HeadComplete()) {
      head_timer_.stop();
      emit HeadArrived();
      if (ended_) return;
    }
    if (!piece.isEmpty()) {
      emit BodyArrived(piece);
      if (ended_) return;
    }
    if (parser_.Done()) return Finish(true, QString());
  }
  AcknowledgeAtOnce(*socket_);
}

void HttpExchange::OnDisconnected() {
  if (ended_) return;
  OnReadyRead();
  if (ended_) return;
  if (RetryOnNewConnection()) return;
  if (parser_.FinishAtClose()) return Finish(true, QString());
  Fail(TransferFailure::Kind::kDropped, parser_.Error());
}

void HttpExchange::OnSocketError() {
  if (ended_) return;
  // The close that ends a body without a length is no failure.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError) return OnDisconnected();
  if (RetryOnNewConnection()) return;
  QString reason = socket_->errorString();
  if (!ssl_failure_.isEmpty()) reason = ssl_failure_;
  Fail(KindOfSocketError(socket_->error()), reason);
}

void HttpExchange::Fail(TransferFailure::Kind kind, const QString& error) {
  if (ended_) return;
  failure_kind_ = kind;
  Finish(false, error);
}

// The race of every kept-alive connection: the server may close it just as
// the next request goes out. Nothing of the answer came, so asking again on a
// new connection cannot mix two answers.
bool HttpExchange::RetryOnNewConnection() {
  if (!kept_ || answer_begun_ || socket_->bytesAvailable() > 0) return false;
  kept_ = false;
  Detach();
  ssl_failure_.clear();
  Connect();
  return true;
}

void HttpExchange::Finish(bool complete, const QString& error) {
  if (ended_) return;
  const bool reusable = complete && parser_.LeavesConnectionReusable() && socket_ &&
                        socket_->state() == QAbstractSocket::ConnectedState &&
                        socket_->bytesAvailable() == 0;
  if (reusable) {
    ended_ = true;
    head_timer_.stop();
    idle_timer_.stop();
    slow_watch_.Stop();
    socket_->disconnect(this);
    reusable_ = true;
  } else {
    Abort();
  }
  emit Finished(complete, error);
}

}  // namespace kelvane
