/*
 * Runs the Python HTTP test server, optionally over TLS with a fresh self-signed certificate, and
 * a logging HTTP proxy, each as a ServerProcess. The server's files live in the "www" directory of
 * its temporary directory, and Url builds addresses from the scheme set at start and the port the
 * process reports. It also provides helpers for test data, free ports and event loop waits.
 */
#include "support/http_test_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTimer>

#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

bool MakeCertificate(const QString& dir, QString* error) {
  QProcess openssl;
  // Merged channels make openssl's error text part of the message on failure.
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                 "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                 "subjectAltName=IP:127.0.0.1", "-keyout", dir + "/key.pem", "-out",
                 dir + "/cert.pem"});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    *error = QStringLiteral("openssl could not make a certificate: ") +
             QString::fromLocal8Bit(openssl.readAll());
    return false;
  }
  return true;
}

}  // namespace

bool HttpTestServer::Start(QString* error) { return Launch({}, error); }

bool HttpTestServer::StartTls(QString* error) {
  // The certificate is written into the same temporary directory that holds the served tree.
  if (!dir_.isValid() || !MakeCertificate(dir_.path(), error)) return false;
  certificates_ = QSslCertificate::fromPath(dir_.filePath(QStringLiteral("cert.pem")));
  scheme_ = QStringLiteral("https");
  // The scheme is set before Launch, so Url gives https addresses for this server.
  return Launch({"--tls", dir_.filePath("cert.pem"), dir_.filePath("key.pem")}, error);
}

bool HttpTestServer::StartTlsWith(const QString& cert, const QString& key, QString* error) {
  certificates_ = QSslCertificate::fromPath(cert);
  scheme_ = QStringLiteral("https");
  return Launch({"--tls", cert, key}, error);
}

bool HttpTestServer::Launch(const QStringList& extra_arguments, QString* error) {
  if (!dir_.isValid()) {
    *error = QStringLiteral("no temporary directory");
    return false;
  }
  const QStringList arguments =
      QStringList{ServerScript("http_server.py"), "--root", dir_.path() + "/www"} +
      extra_arguments;
  QDir(dir_.path()).mkpath(QStringLiteral("www"));
  return process_.Start(kPython, arguments, error);
}

QUrl HttpTestServer::Url(const QString& path) const {
  // `path` is appended right after the port, so it must begin with "/".
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme_).arg(process_.Port()).arg(path));
}

void HttpTestServer::WriteFile(const QString& name, const QByteArray& bytes) const {
  QFile file(dir_.path() + "/www/" + name);
  // Parent directories are created first, so `name` may contain subdirectories.
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

bool HttpTestProxy::Start(QString* error) {
  return process_.Start(kPython, {ServerScript("http_proxy.py")}, error);
}

bool HttpTestProxy::Forwarded(const QString& suffix, int timeout_ms) {
  QProcess& process = process_.Process();
  QDeadlineTimer deadline(timeout_ms);
  while (true) {
    // The proxy reports each forwarded request on its output as a "PROXIED " line; those 8
    // characters are stripped, so "PROXIED /a.gif" is stored as "/a.gif" and matches the suffix
    // "a.gif".
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine()).trimmed();
      if (line.startsWith(QStringLiteral("PROXIED "))) forwarded_ << line.mid(8);
    }
    // forwarded_ keeps every earlier line, so a later call still finds a request reported before
    // it began.
    for (const QString& address : forwarded_) {
      if (address.endsWith(suffix)) return true;
    }
    // Otherwise waits for more output, for no longer than the time left.
    if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime()))) {
      return false;
    }
  }
}

QByteArray PatternBytes(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The values repeat every 251 bytes (byte 251 is 0 again), so shifted or swapped ranges of the
  // data show up in comparisons.
  for (qint64 i = 0; i < size; ++i) bytes[i] = char(i % 251);
  return bytes;
}

quint16 UnusedPort() {
  QTcpServer server;
  // Port 0 lets the system choose; the listener closes when `server` goes out of scope, so nothing
  // listens on the returned port. A failed listen gives 0.
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
  return RunEventsUntil(done, timeout_ms);
}

}  // namespace kelvane::testing
