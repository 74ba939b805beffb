/*
 * Converts the FTP encryption setting between its text and FtpEncryption values; parsing trims and
 * lowercases, so "Require" gives kRequired, and any other word gives nullopt.
 */
#include "core/run/ftp_encryption.h"

namespace kelvane {

std::optional<FtpEncryption> ParseFtpEncryption(const QString& text) {
  const QString word = text.trimmed().toLower();
  if (word == QLatin1String("when-offered")) return FtpEncryption::kWhenOffered;
  if (word == QLatin1String("require")) return FtpEncryption::kRequired;
  if (word == QLatin1String("never")) return FtpEncryption::kNever;
  return std::nullopt;
}

QString FtpEncryptionText(FtpEncryption encryption) {
  switch (encryption) {
    case FtpEncryption::kRequired: return QStringLiteral("require");
    case FtpEncryption::kNever: return QStringLiteral("never");
    // kWhenOffered and any other value write "when-offered".
    default: return QStringLiteral("when-offered");
  }
}

}  // namespace kelvane
