#pragma once

#include <QLatin1String>
#include <QString>
#include <optional>

#include "core/address/ftp_address.h"
#include "core/net/ftp_session_pool.h"

namespace kelvane {

class FtpCredentials;

// Why ReadFtpItem refuses a row without a usable host or file name.
inline constexpr QLatin1String kInvalidUrl("Invalid URL.");

// One "ftp://" row made ready for a session: its parts, the remote path (as
// address text: the client sends its escapes as bytes, see ftp_name_text.h),
// and the login with its password.
struct FtpItem {
  FtpAddress parsed;
  QString remote_path;
  FtpLogin login;
};

// The row's parts, with `anonymous_password` for an anonymous login and the
// session secured as `encryption` says. Without a
// usable host or a file name, nullopt with `problem` "Invalid URL."; for a
// named login whose password neither the crawl, ~/.netrc nor the user gives,
// nullopt with why.
std::optional<FtpItem> ReadFtpItem(const QString& address, const QString& anonymous_password,
                                   FtpEncryption encryption, FtpCredentials& credentials,
                                   QString* problem);
// The same with a remembered password only: nobody is asked, nothing is read.
std::optional<FtpItem> ReadFtpItemQuietly(const QString& address,
                                          const QString& anonymous_password,
                                          FtpEncryption encryption,
                                          const FtpCredentials& credentials);

}  // namespace kelvane
