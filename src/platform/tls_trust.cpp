#include "platform/tls_trust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QScopedValueRollback>

#include "core/run/trusted_fingerprints.h"

namespace kelvane {
namespace {

Q_LOGGING_CATEGORY(lcTrust, "kelvane.trust", QtWarningMsg)

// A certificate file is small; anything larger is not one.
constexpr qint64 kLargestCertificateFile = 16 * 1024 * 1024;

// The system's own store, which every connection trusts anyway: naming it
// again would only make each connection load it twice.
bool IsSystemStore(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical == QLatin1String("/etc/ssl/certs") ||
         canonical == QFileInfo(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"))
                          .canonicalFilePath();
}

QList<QSslCertificate> EnvironmentCertificates() {
  QList<QSslCertificate> found;
  const QString file = qEnvironmentVariable("SSL_CERT_FILE");
  if (!file.isEmpty() && !IsSystemStore(file)) {
    QString error;
    found += ReadCertificateFile(file, &error);
    if (!error.isEmpty()) qCWarning(lcTrust).noquote() << "SSL_CERT_FILE:" << error;
  }
  // As OpenSSL reads it: directories separated by ":", each file in them.
  const QStringList dirs = qEnvironmentVariable("SSL_CERT_DIR").split(u':', Qt::SkipEmptyParts);
  for (const QString& dir : dirs) {
    if (IsSystemStore(dir)) continue;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Readable);
    for (const QFileInfo& entry : entries) {
      if (entry.size() > kLargestCertificateFile) continue;
      QString error;
      found += ReadCertificateFile(entry.filePath(), &error);
    }
  }
  return found;
}

}  // namespace

QList<QSslCertificate> ReadCertificateFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return {};
  }
  if (file.size() > kLargestCertificateFile) {
    *error = QStringLiteral("%1 is too large for a certificate file").arg(path);
    return {};
  }
  const QList<QSslCertificate> certificates =
      QSslCertificate::fromData(file.readAll(), QSsl::Pem);
  if (certificates.isEmpty()) *error = QStringLiteral("%1 holds no PEM certificate").arg(path);
  return certificates;
}

QSslConfiguration TrustingConfiguration(const QList<QSslCertificate>& extra) {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!extra.isEmpty()) tls.addCaCertificates(extra);
  return tls;
}

TlsTrust::TlsTrust(std::function<QString()> extra_file)
    : extra_file_(std::move(extra_file)), environment_(EnvironmentCertificates()) {}

QList<QSslCertificate> TlsTrust::Certificates() const {
  const QString path = extra_file_ ? extra_file_() : QString();
  if (path.isEmpty()) return environment_;
  const QDateTime modified = QFileInfo(path).lastModified();
  if (path != read_path_ || modified != read_time_) {
    QString error;
    read_certificates_ = ReadCertificateFile(path, &error);
    if (!error.isEmpty()) qCWarning(lcTrust).noquote() << error;
    read_path_ = path;
    read_time_ = modified;
  }
  return environment_ + read_certificates_;
}

bool TlsTrust::TrustsUnverified(const QString& host, const QSslCertificate& certificate) const {
  if (certificate.isNull() || !read_fingerprints_) return false;
  const QString fingerprint =
      QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
  if (FingerprintTrusted(read_fingerprints_(), host, fingerprint)) return true;
  if (!asker_ || asking_) return false;
  QScopedValueRollback<bool> asking(asking_, true);
  const QString question = QStringLiteral("Trust this certificate for %1? (SHA-256 fingerprint %2)")
                               .arg(host, FingerprintText(fingerprint));
  if (!asker_(question)) return false;
  if (write_fingerprints_)
    write_fingerprints_(WithTrustedFingerprint(read_fingerprints_(), host, fingerprint));
  return true;
}

QSslConfiguration TlsTrust::Configuration(const QList<QSslCertificate>& more) const {
  return TrustingConfiguration(Certificates() + more);
}

}  // namespace kelvane
