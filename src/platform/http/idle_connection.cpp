#include "platform/http/idle_connection.h"

#include <QNetworkProxy>
#include <QUrl>
#include <sys/socket.h>

namespace kelvane {
namespace {

// True when the kernel holds bytes or the end of the stream for `socket`,
// which the event loop has not yet handed to it.
bool KernelHasInput(const QTcpSocket& socket) {
  const qintptr fd = socket.socketDescriptor();
  if (fd < 0) return false;  // through a proxy's tunnel: Qt's own state is all there is
  char byte = 0;
  return ::recv(int(fd), &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}

// A socket may be inside one of its own signals: it goes from the event loop.
void Dispose(std::unique_ptr<QTcpSocket> socket) {
  if (!socket) return;
  socket->disconnect();
  socket->abort();
  socket.release()->deleteLater();
}

}  // namespace

QString ConnectionKey(const QUrl& url, const QNetworkProxy& proxy) {
  const bool https = url.scheme() == QLatin1String("https");
  return QStringLiteral("%1://%2:%3 %4 %5:%6 %7")
      .arg(url.scheme(), url.host().toLower())
      .arg(url.port(https ? 443 : 80))
      .arg(int(proxy.type()))
      .arg(proxy.hostName())
      .arg(proxy.port())
      .arg(proxy.user());
}

IdleConnection::IdleConnection(QObject* parent) : QObject(parent) {
  idle_timer_.setSingleShot(true);
  connect(&idle_timer_, &QTimer::timeout, this, &IdleConnection::Close);
}

IdleConnection::~IdleConnection() { Close(); }

void IdleConnection::Keep(const QString& key, std::unique_ptr<QTcpSocket> socket) {
  Close();
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) return Dispose(std::move(socket));
  key_ = key;
  socket_ = std::move(socket);
  // Nothing is asked on a connection that waits: whatever comes is dropped with it.
  connect(socket_.get(), &QTcpSocket::readyRead, this, &IdleConnection::Close);
  connect(socket_.get(), &QTcpSocket::disconnected, this, &IdleConnection::Close);
  connect(socket_.get(), &QTcpSocket::errorOccurred, this, &IdleConnection::Close);
  idle_timer_.start(kIdleMs);
}

std::unique_ptr<QTcpSocket> IdleConnection::Take(const QString& key) {
  if (!socket_ || key != key_) return nullptr;
  std::unique_ptr<QTcpSocket> socket = Release();
  if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0 ||
      KernelHasInput(*socket)) {
    Dispose(std::move(socket));
    return nullptr;
  }
  return socket;
}

void IdleConnection::Close() { Dispose(Release()); }

std::unique_ptr<QTcpSocket> IdleConnection::Release() {
  idle_timer_.stop();
  key_.clear();
  if (socket_) socket_->disconnect(this);
  return std::move(socket_);
}

}  // namespace kelvane
