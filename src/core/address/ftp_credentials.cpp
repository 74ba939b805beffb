/*
 * Keeps login passwords in memory, keyed by user, host and port, and finds one for a login by
 * trying, in this order, the remembered ones, the netrc file and then the user through the asker.
 * Addresses feed it through RememberLoginOf and get the password back through WithPassword.
 */
#include "core/address/ftp_credentials.h"

#include "core/address/ftp_address.h"
#include "core/address/netrc.h"

namespace kelvane {

QString FtpCredentials::Key(const QString& user, const QString& host, quint16 port) {
  // User names are compared exactly; host names are not case sensitive.
  return user + QChar('\n') + host.toLower() + QChar('\n') + QString::number(port);
}

void FtpCredentials::Remember(const QString& user, const QString& host, quint16 port,
                              const QString& password) {
  passwords_.insert(Key(user, host, port), password);
}

namespace {

quint16 PortOf(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // An FTP scheme without a port takes DefaultFtpPort of the whole address: 990 for ftps, else 21.
  if (scheme.startsWith(u"ftp")) return quint16(url.port(DefaultFtpPort(url.toString())));
  const int default_port = scheme == u"https" ? 443 : 80;
  return quint16(url.port(default_port));
}

}  // namespace

void FtpCredentials::RememberLoginOf(const QString& address) {
  const QUrl url(address, QUrl::TolerantMode);
  // Remembers nothing unless the address gives both a user and a password.
  if (url.password().isEmpty() || url.userName().isEmpty()) return;
  Remember(url.userName(), url.host(), PortOf(url), url.password());
}

QUrl FtpCredentials::WithPassword(QUrl url) const {
  // Only a login with a user and no password is filled in; one that carries a password is left as
  // it is.
  if (url.userName().isEmpty() || !url.password().isEmpty()) return url;
  if (const auto password = PasswordFor(url.userName(), url.host(), PortOf(url)))
    url.setPassword(*password);
  return url;
}

std::optional<QString> FtpCredentials::PasswordFor(const QString& user, const QString& host,
                                                   quint16 port) const {
  const auto found = passwords_.constFind(Key(user, host, port));
  if (found == passwords_.constEnd()) return std::nullopt;
  return *found;
}

std::optional<QString> FtpCredentials::FindPassword(const QString& user, const QString& host,
                                                    quint16 port, QString* problem) {
  if (auto remembered = PasswordFor(user, host, port)) return remembered;
  const NetrcAnswer netrc =
      NetrcPassword(netrc_path_.isEmpty() ? DefaultNetrcPath() : netrc_path_, user, host);
  if (netrc.password) return netrc.password;
  const QString user_at_host = user + u'@' + host;
  if (asker_) {
    // A typed password is remembered, so the same login is not asked for again.
    if (auto typed = asker_(user_at_host)) {
      Remember(user, host, port, *typed);
      return typed;
    }
  }
  *problem = QStringLiteral("password needed for ") + user_at_host;
  // The netrc file's own trouble is added, so the message says why no password was found there.
  if (!netrc.problem.isEmpty()) *problem += QStringLiteral(" (") + netrc.problem + u')';
  return std::nullopt;
}

}  // namespace kelvane
