/*
 * Turns an ftp address row into an FtpItem: the parsed address, the remote path and a login. Both
 * public readers share ReadItem and differ only in the password lookup they hand it. ReadFtpItem
 * asks the credentials' FindPassword, which may fill `problem`. ReadFtpItemQuietly uses
 * PasswordFor and drops any problem text.
 */
#include "core/net/ftp_item.h"

#include <functional>

#include "core/address/ftp_credentials.h"

namespace kelvane {
namespace {

// The row's parts, with the password `find_password` gives for a named login
// whose address holds none.
std::optional<FtpItem> ReadItem(
    const QString& address, const QString& anonymous_password, FtpEncryption encryption,
    QString* problem,
    const std::function<std::optional<QString>(const FtpAddress&, quint16 port)>& find_password) {
  FtpItem item;
  item.parsed = ParseFtpAddress(address, anonymous_password);
  FtpAddress& parsed = item.parsed;
  // A file part of "." or ".." is treated like an empty one, so such a row is refused as an
  // invalid URL.
  const bool no_file = parsed.file.isEmpty() || parsed.file == QLatin1String(".") ||
                       parsed.file == QLatin1String("..");
  if (address.isEmpty() || !IsUsableHost(parsed.host) || no_file) {
    *problem = kInvalidUrl;
    return std::nullopt;
  }
  item.remote_path = parsed.path + parsed.file;
  const int port = parsed.PortToUse();
  // A crawled row names its login as "user@host" and leaves the password to
  // the memory of the crawl, the netrc file or the user.
  const QString login =
      address.mid(FtpSchemeLength(address)).section(u'/', 0, 0).section(u'@', 0, -2);
  if (parsed.user != QLatin1String("anonymous") && !login.contains(u':')) {
    const auto password = find_password(parsed, quint16(port));
    if (!password) return std::nullopt;
    parsed.password = *password;
  }
  item.login = FtpLogin{parsed.host, port, parsed.user, parsed.password,
                        parsed.EncryptionToUse(encryption)};
  return item;
}

}  // namespace

std::optional<FtpItem> ReadFtpItem(const QString& address, const QString& anonymous_password,
                                   FtpEncryption encryption, FtpCredentials& credentials,
                                   QString* problem) {
  return ReadItem(address, anonymous_password, encryption, problem,
                  [&](const FtpAddress& parsed, quint16 port) {
                    return credentials.FindPassword(parsed.user, parsed.host, port, problem);
                  });
}

std::optional<FtpItem> ReadFtpItemQuietly(const QString& address,
                                          const QString& anonymous_password,
                                          FtpEncryption encryption,
                                          const FtpCredentials& credentials) {
  // The problem text is local and discarded: a failed quiet read gives nullopt with no reason.
  QString problem;
  return ReadItem(address, anonymous_password, encryption, &problem,
                  [&](const FtpAddress& parsed, quint16 port) {
                    return credentials.PasswordFor(parsed.user, parsed.host, port);
                  });
}

}  // namespace kelvane
