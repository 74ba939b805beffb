#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>

namespace kelvane {

// What a cookie file held: its cookies, a warning for each line that was
// skipped, and why it could not be read at all (empty when it could, or when
// there is no such file yet).
struct CookieFileContents {
  QList<QNetworkCookie> cookies;
  QStringList warnings;
  QString error;
};

// Reads a cookie file in the Netscape format that curl and wget read and write:
// one cookie a line, seven fields separated by TABs (domain, whether subdomains
// match, path, secure, expiry in seconds since 1970 with 0 for a session
// cookie, name, value); "#HttpOnly_" before the domain marks an HttpOnly
// cookie, other lines starting with "#" are comments. Expired cookies are left out.
CookieFileContents ReadCookieFile(const QString& path);

// Writes `cookies` to `path` in the same format, replacing the file at once
// (a reader never sees half of it) and readable by its owner only. Empty on
// success, else the reason.
QString WriteCookieFile(const QString& path, const QList<QNetworkCookie>& cookies);

}  // namespace kelvane
