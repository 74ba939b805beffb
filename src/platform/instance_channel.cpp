#include "platform/instance_channel.h"

#include <QLocalSocket>

namespace kelvane {
namespace {

constexpr int kHandOverWaitMs = 3000;

}  // namespace

InstanceChannel::InstanceChannel(const QString& socket_path, QObject* parent)
    : QObject(parent), path_(socket_path) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::Accept);
}

bool InstanceChannel::Listen() {
  // Only the lock's holder gets here, so a socket file left here is stale.
  QLocalServer::removeServer(path_);
  return server_.listen(path_);
}

InstanceChannel::~InstanceChannel() {
  // Sockets still open must not report into a channel that is going away.
  for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>())
    QObject::disconnect(socket, nullptr, this, nullptr);
}

void InstanceChannel::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // The message is the whole of what the sender writes before it disconnects.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QByteArray& received = received_[socket];
      received.append(socket->readAll());
      if (received.size() > kMaxMessage) socket->abort();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      QByteArray received = received_.take(socket) + socket->readAll();
      socket->deleteLater();
      if (received.size() <= kMaxMessage) emit AddressReceived(QString::fromUtf8(received));
    });
  }
}

bool InstanceChannel::HandOver(const QString& socket_path, const QString& address) {
  QLocalSocket socket;
  socket.connectToServer(socket_path);
  if (!socket.waitForConnected(kHandOverWaitMs)) return false;
  socket.write(address.toUtf8());
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(kHandOverWaitMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kHandOverWaitMs);
  return true;
}

}  // namespace kelvane
