/*
 * Builds a throwaway certificate chain with the openssl command: writes an extension file naming
 * the alternative name, makes a self-signed authority, then a server key and signing request, and
 * signs that request with the authority. Each openssl step runs only after the one before
 * succeeded, and the first failure leaves its message in error.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace kelvane::testing {
namespace {

// Output and errors are merged so a failure message carries everything openssl printed; a run that
// does not finish within 30000 ms or exits non-zero counts as failure, and the message names the
// first argument, the subcommand.
bool RunOpenssl(const QStringList& arguments, QString* error) {
  QProcess openssl;
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start(QStringLiteral("openssl"), arguments);
  if (openssl.waitForFinished(30000) && openssl.exitCode() == 0) return true;
  *error = QStringLiteral("openssl %1: %2")
               .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()));
  return false;
}

}  // namespace

std::optional<TestCertificates> MakeTestCertificates(const QString& dir, const QString& alt_name,
                                                     QString* error) {
  // The returned paths are fixed names inside dir; the authority key, the request and the
  // extension file are left beside them.
  const TestCertificates made{dir + "/authority.pem", dir + "/server.pem", dir + "/server.key"};
  const QString authority_key = dir + "/authority.key";
  const QString request = dir + "/server.csr";
  const QString extensions = dir + "/server.ext";
  QFile ext(extensions);
  if (!ext.open(QIODevice::WriteOnly) ||
      ext.write(("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" +
                 alt_name + "\n")
                    .toUtf8()) < 0) {
    *error = QStringLiteral("cannot write ") + extensions;
    return std::nullopt;
  }
  // Closing flushes the written text before openssl reads the file.
  ext.close();
  const bool made_all =
      RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                  "/CN=Kelvane test authority", "-keyout", authority_key, "-out", made.authority},
                 error) &&
      RunOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Kelvane test server",
                  "-keyout", made.key, "-out", request},
                 error) &&
      RunOpenssl({"x509", "-req", "-in", request, "-CA", made.authority, "-CAkey", authority_key,
                  "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", made.cert},
                 error);
  if (!made_all) return std::nullopt;
  return made;
}

}  // namespace kelvane::testing
