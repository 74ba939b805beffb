#include "platform/http/http_exchange.h"

#include <QSslConfiguration>

namespace kelvane {
namespace {

constexpr qint64 kSocketBufferBytes = 4 << 20;
// Reads take at most this much at once; the buffer grows to it only when that
// much waits, so a small file costs no large allocation.
constexpr qint64 kReadBytes = 1 << 20;
constexpr qint64 kFirstReadBytes = 64 << 10;

bool IsHttps(const QUrl& url) { return url.scheme() == QLatin1String("https"); }

}  // namespace

HttpExchange::HttpExchange(const QUrl& url, const QNetworkProxy& proxy,
                           const QList<QSslCertificate>& extra_cas, Limits limits,
                           QObject* parent)
    : QObject(parent), url_(url), proxy_(proxy), extra_cas_(extra_cas), limits_(limits) {
  head_timer_.setSingleShot(true);
  idle_timer_.setSingleShot(true);
  connect(&head_timer_, &QTimer::timeout, this, [this] {
    const double seconds = limits_.head_timeout_ms / 1000.0;
    if (socket_.state() != QAbstractSocket::ConnectedState) {
      Finish(false, QStringLiteral("no connection within %1 s").arg(seconds));
    } else {
      Finish(false,
             QStringLiteral("the server's answer did not end its header within %1 s").arg(seconds));
    }
  });
  connect(&idle_timer_, &QTimer::timeout, this, [this] {
    Finish(false, QStringLiteral("nothing arrived for %1 s").arg(limits_.inactivity_timeout_ms / 1000.0));
  });
  // Memory stays bounded however fast the server sends: the socket holds at
  // most this much before it is read.
  socket_.setReadBufferSize(kSocketBufferBytes);
  connect(&socket_, &QSslSocket::connected, this, [this] {
    if (!IsHttps(url_)) OnConnected();
  });
  connect(&socket_, &QSslSocket::encrypted, this, &HttpExchange::OnConnected);
  connect(&socket_, &QSslSocket::readyRead, this, &HttpExchange::OnReadyRead);
  connect(&socket_, &QSslSocket::bytesWritten, this, [this] { idle_timer_.start(); });
  connect(&socket_, &QSslSocket::disconnected, this, &HttpExchange::OnDisconnected);
  connect(&socket_, &QSslSocket::errorOccurred, this, &HttpExchange::OnSocketError);
  connect(&socket_, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& error : errors) texts << error.errorString();
    ssl_failure_ = texts.join(QStringLiteral("; "));
  });
}

void HttpExchange::Start() {
  head_timer_.start(limits_.head_timeout_ms);
  idle_timer_.start(limits_.inactivity_timeout_ms);
  const quint16 port = quint16(url_.port(IsHttps(url_) ? 443 : 80));
  through_proxy_ = proxy_.type() == QNetworkProxy::HttpProxy && !IsHttps(url_);
  if (through_proxy_) {
    socket_.setProxy(QNetworkProxy::NoProxy);
    socket_.connectToHost(proxy_.hostName(), proxy_.port());
    return;
  }
  // A proxy for https is asked to open a tunnel (CONNECT).
  socket_.setProxy(proxy_.type() == QNetworkProxy::HttpProxy ? proxy_
                                                              : QNetworkProxy(QNetworkProxy::NoProxy));
  if (IsHttps(url_)) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extra_cas_.isEmpty()) tls.addCaCertificates(extra_cas_);
    socket_.setSslConfiguration(tls);
    socket_.connectToHostEncrypted(url_.host(), port);
  } else {
    socket_.connectToHost(url_.host(), port);
  }
}

void HttpExchange::Abort() {
  ended_ = true;
  head_timer_.stop();
  idle_timer_.stop();
  socket_.disconnect(this);
  socket_.abort();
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
  request += "User-Agent: Kelvane/3.6\r\nAccept: */*\r\n";
  // A file is asked for as stored ("identity"): the announced length is then its size.
  request += "Accept-Encoding: " + accept_encoding_ + "\r\nConnection: close\r\n";
  if (!url_.userName().isEmpty()) {
    const QByteArray login = (url_.userName() + u':' + url_.password()).toUtf8();
    request += "Authorization: Basic " + login.toBase64() + "\r\n";
  }
  return request + "\r\n";
}

void HttpExchange::OnConnected() {
  idle_timer_.start();
  socket_.write(RequestBytes());
}

void HttpExchange::OnReadyRead() {
  if (ended_) return;
  idle_timer_.start();
  const qint64 wanted = qBound(kFirstReadBytes, socket_.bytesAvailable(), kReadBytes);
  if (read_buffer_.size() < wanted) read_buffer_.resize(wanted);
  QByteArray piece;
  while (!ended_ && socket_.bytesAvailable() > 0) {
    const qint64 size = socket_.read(read_buffer_.data(), read_buffer_.size());
    if (size <= 0) break;
    const bool had_head = parser_.HeadComplete();
    piece.clear();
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
}

void HttpExchange::OnDisconnected() {
  if (ended_) return;
  OnReadyRead();
  if (ended_) return;
  if (parser_.FinishAtClose()) return Finish(true, QString());
  Finish(false, parser_.Error());
}

void HttpExchange::OnSocketError() {
  if (ended_) return;
  // The close that ends a body without a length is no failure.
  if (socket_.error() == QAbstractSocket::RemoteHostClosedError) return OnDisconnected();
  QString reason = socket_.errorString();
  if (!ssl_failure_.isEmpty()) reason = ssl_failure_;
  Finish(false, reason);
}

void HttpExchange::Finish(bool complete, const QString& error) {
  if (ended_) return;
  Abort();
  emit Finished(complete, error);
}

}  // namespace kelvane
