#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

#include "support/server_process.h"

namespace kelvane::testing {

// tests/servers/http_server.py on 127.0.0.1, serving static files from a
// temporary directory; over https with a certificate made for this run.
class HttpTestServer {
 public:
  // False, with the reason in `error`, when the server could not be started.
  bool Start(QString* error);
  bool StartTls(QString* error);
  // Over https with the certificate and key in these PEM files.
  bool StartTlsWith(const QString& cert, const QString& key, QString* error);

  QUrl Url(const QString& path) const;
  // Writes a static file that the server then serves with Content-Length; a
  // name may hold folders ("new/dir/index.html"), which are made.
  void WriteFile(const QString& name, const QByteArray& bytes) const;
  // Where a served file lies on the disk, to give it a time.
  QString FilePath(const QString& name) const { return dir_.path() + "/www/" + name; }
  // The self-signed certificate of an https server, for the client to trust.
  const QList<QSslCertificate>& Certificates() const { return certificates_; }

 private:
  bool Launch(const QStringList& extra_arguments, QString* error);

  QTemporaryDir dir_;
  ServerProcess process_;
  QString scheme_ = QStringLiteral("http");
  QList<QSslCertificate> certificates_;
};

// tests/servers/http_proxy.py: a forwarding proxy that names every address it forwards.
class HttpTestProxy {
 public:
  bool Start(QString* error);
  quint16 Port() const { return process_.Port(); }
  // True once the proxy has reported forwarding an address that ends with `suffix`.
  bool Forwarded(const QString& suffix, int timeout_ms = 5000);

 private:
  ServerProcess process_;
  QStringList forwarded_;
};

// The generated bodies of the server: byte i of a body is i % 251.
QByteArray PatternBytes(qint64 size);

// A port on 127.0.0.1 where nothing listens (just released by the system).
quint16 UnusedPort();

// Lets the event loop run until `done` holds or `timeout_ms` has passed.
bool WaitFor(const std::function<bool()>& done, int timeout_ms = 20000);

}  // namespace kelvane::testing
