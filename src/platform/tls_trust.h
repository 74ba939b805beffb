#pragma once

#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <functional>

namespace kelvane {

// The certificates in a PEM file; empty, with the reason in `error`, when the
// file cannot be read or holds none.
QList<QSslCertificate> ReadCertificateFile(const QString& path, QString* error);

// The authorities trusted besides the system's for every HTTPS and FTPS
// connection: those SSL_CERT_FILE and SSL_CERT_DIR name when set, and the
// user's file of extra trusted certificates.
class TlsTrust {
 public:
  // `extra_file` tells where the user's file is now ("" for none): Setup may
  // change it while the program runs.
  explicit TlsTrust(std::function<QString()> extra_file = {});

  // The extra authorities; the user's file is read again when its name or
  // modification time changed.
  QList<QSslCertificate> Certificates() const;
  // The system's configuration trusting Certificates() and `more` as well.
  QSslConfiguration Configuration(const QList<QSslCertificate>& more = {}) const;

 private:
  std::function<QString()> extra_file_;
  QList<QSslCertificate> environment_;
  mutable QString read_path_;
  mutable QDateTime read_time_;
  mutable QList<QSslCertificate> read_certificates_;
};

// The system's configuration trusting `extra` besides its own authorities.
QSslConfiguration TrustingConfiguration(const QList<QSslCertificate>& extra);

}  // namespace kelvane
