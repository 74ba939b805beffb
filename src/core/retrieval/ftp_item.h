#pragma once

#include <QString>
#include <optional>

#include "core/ftpcrawl/ftp_address.h"
#include "core/net/ftp_session_pool.h"

namespace kelvane {

class FtpCredentials;

// One "ftp://" row made ready for a session: its parts, the remote path (as
// address text: the client sends its escapes as bytes, see ftp_name_text.h),
// and the login with its password.
struct FtpItem {
  FtpAddress parsed;
  QString remote_path;
  FtpLogin login;
};

// The row's parts, with `anonymous_password` for an anonymous login. Without a
// usable host or a file name, nullopt with `problem` "Invalid URL."; for a
// named login whose password neither the crawl, ~/.netrc nor the user gives,
// nullopt with why.
std::optional<FtpItem> ReadFtpItem(const QString& address, const QString& anonymous_password,
                                   FtpCredentials& credentials, QString* problem);
// The status line for a row ReadFtpItem refused with `problem`.
QString FtpItemFailureText(const QString& problem);

}  // namespace kelvane
