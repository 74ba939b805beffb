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

  // Where the certificates trusted by host and fingerprint are kept (the
  // settings, as FingerprintTrusted reads them).
  void SetFingerprintStore(std::function<QString()> read, std::function<void(const QString&)> write) {
    read_fingerprints_ = std::move(read);
    write_fingerprints_ = std::move(write);
  }
  // Asks "Trust this certificate for HOST? (SHA-256 fingerprint …)"; true for
  // Yes. Only the window asks: without an asker, such a certificate is refused.
  void SetAsker(std::function<bool(const QString& question)> asker) { asker_ = std::move(asker); }
  // The one decision for a certificate no trusted authority vouches for, on
  // HTTPS and FTPS alike: true when the user trusts it for `host`, as stored,
  // or as answered now (then stored). One question at a time: a connection
  // that meets one while another is asked is refused.
  bool TrustsUnverified(const QString& host, const QSslCertificate& certificate) const;

 private:
  std::function<QString()> extra_file_;
  QList<QSslCertificate> environment_;
  mutable QString read_path_;
  mutable QDateTime read_time_;
  mutable QList<QSslCertificate> read_certificates_;
  std::function<QString()> read_fingerprints_;
  std::function<void(const QString&)> write_fingerprints_;
  std::function<bool(const QString&)> asker_;
  mutable bool asking_ = false;
};

// The system's configuration trusting `extra` besides its own authorities.
QSslConfiguration TrustingConfiguration(const QList<QSslCertificate>& extra);

}  // namespace kelvane
