#pragma once

#include <QNetworkProxy>
#include <QObject>
#include <QTcpSocket>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace kelvane {

// One kept-alive HTTP connection between two requests, under the key of the
// server it is open to (scheme, host, port, proxy). The server is trusted no
// further than before: a connection on which anything arrives or that closes
// while it waits is dropped, and it is closed after a short idle time.
class IdleConnection : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIdleMs = 5000;

  explicit IdleConnection(QObject* parent = nullptr);
  ~IdleConnection() override;

  // Keeps `socket` for the next request to `key`, closing the one kept before.
  void Keep(const QString& key, std::unique_ptr<QTcpSocket> socket);
  // The connection kept for `key` when it is still open and nothing waits on
  // it unasked; null otherwise (and a connection kept for another key stays).
  std::unique_ptr<QTcpSocket> Take(const QString& key);
  void Close();

 private:
  std::unique_ptr<QTcpSocket> Release();

  QString key_;
  std::unique_ptr<QTcpSocket> socket_;
  QTimer idle_timer_;
};

// The key of the connection a request to `url` through `proxy` may share.
QString ConnectionKey(const QUrl& url, const QNetworkProxy& proxy);

}  // namespace kelvane
