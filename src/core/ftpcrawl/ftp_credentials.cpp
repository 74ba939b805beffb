/*
 * Keeps FTP passwords in memory in a hash keyed by user, lower-cased host and port. Remember
 * replaces any password already kept for the same key, and PasswordFor returns nothing for a key
 * never remembered.
 */
#include "core/ftpcrawl/ftp_credentials.h"

namespace kelvane {

QString FtpCredentials::Key(const QString& user, const QString& host, quint16 port) {
  // User names are compared exactly; host names are not case sensitive.
  return user + QChar('\n') + host.toLower() + QChar('\n') + QString::number(port);
}

void FtpCredentials::Remember(const QString& user, const QString& host, quint16 port,
                              const QString& password) {
  passwords_.insert(Key(user, host, port), password);
}

std::optional<QString> FtpCredentials::PasswordFor(const QString& user, const QString& host,
                                                   quint16 port) const {
  const auto found = passwords_.constFind(Key(user, host, port));
  if (found == passwords_.constEnd()) return std::nullopt;
  return *found;
}

}  // namespace kelvane
