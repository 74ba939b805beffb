#include "core/net/ftp_item.h"

#include "core/address/ftp_credentials.h"

namespace kelvane {
std::optional<FtpItem> ReadFtpItem(const QString& address, const QString& anonymous_password,
                                   FtpEncryption encryption, FtpCredentials& credentials,
                                   QString* problem) {
  FtpItem item;
  item.parsed = ParseFtpAddress(address, anonymous_password);
  FtpAddress& parsed = item.parsed;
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
  const QString login = address.mid(FtpSchemeLength(address)).section(u'/', 0, 0).section(u'@', 0, -2);
  if (parsed.user != QLatin1String("anonymous") && !login.contains(u':')) {
    const auto password =
        credentials.FindPassword(parsed.user, parsed.host, quint16(port), problem);
    if (!password) return std::nullopt;
    parsed.password = *password;
  }
  item.login = FtpLogin{parsed.host, port, parsed.user, parsed.password,
                        parsed.EncryptionToUse(encryption)};
  return item;
}

}  // namespace kelvane
