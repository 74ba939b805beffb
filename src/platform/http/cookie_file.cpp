/*
 * Reads and writes cookies in the tab-separated Netscape cookie file format. ReadCookieFile splits
 * the file into lines, skips blanks and comments, and hands each other line to ParseLine.
 * ParseLine yields a cookie, reports a problem that becomes a numbered warning, or drops an
 * expired cookie without a warning. WriteCookieFile goes the other way, leaves out cookies whose
 * fields would break a line, and replaces the file through QSaveFile.
 */
#include "platform/http/cookie_file.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace kelvane {
namespace {

// A cookie file larger than this is no cookie file.
constexpr qint64 kMaxCookieFileBytes = 16 << 20;
// Matched as one token so that ReadCookieFile can tell an HttpOnly cookie line from a comment
// line.
const QByteArray kHttpOnlyPrefix = "#HttpOnly_";

// Case is ignored, so "true" and "True" read as true; any other text is no flag.
std::optional<bool> ReadFlag(const QByteArray& field) {
  if (field.compare("TRUE", Qt::CaseInsensitive) == 0) return true;
  if (field.compare("FALSE", Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

bool HasLineBreakOrTab(const QByteArray& text) {
  return text.contains('\t') || text.contains('\n') || text.contains('\r');
}

// One line's cookie; nullopt with `problem` set when the line is malformed,
// nullopt alone when the cookie has expired.
std::optional<QNetworkCookie> ParseLine(QByteArray line, const QDateTime& now, QString* problem) {
  const bool http_only = line.startsWith(kHttpOnlyPrefix);
  if (http_only) line.remove(0, kHttpOnlyPrefix.size());
  const QList<QByteArray> fields = line.split('\t');
  // curl writes an empty value without its TAB.
  if (fields.size() != 7 && fields.size() != 6) {
    *problem = QStringLiteral("%1 fields instead of 7").arg(fields.size());
    return std::nullopt;
  }
  // A copy, because its leading dot is stripped below.
  QByteArray domain = fields[0];
  const std::optional<bool> subdomains = ReadFlag(fields[1]);
  const std::optional<bool> secure = ReadFlag(fields[3]);
  bool expiry_ok = false;
  const qint64 expiry = fields[4].toLongLong(&expiry_ok);
  const QByteArray& path = fields[2];
  const QByteArray name = fields[5];
  // Checked in this order; only the first problem found is reported.
  if (domain.isEmpty() || domain == ".") *problem = QStringLiteral("no domain");
  else if (!subdomains || !secure) *problem = QStringLiteral("a flag that is neither TRUE nor FALSE");
  else if (!path.startsWith('/')) *problem = QStringLiteral("a path that does not start with /");
  else if (!expiry_ok || expiry < 0) *problem = QStringLiteral("an expiry that is no time");
  else if (name.isEmpty()) *problem = QStringLiteral("no name");
  // ReadCookieFile passes a fresh empty string for each line, so any text here means the line is
  // malformed.
  if (!problem->isEmpty()) return std::nullopt;
  // Six fields means the value was empty.
  QNetworkCookie cookie(name, fields.size() == 7 ? fields[6] : QByteArray());
  // A domain cookie carries a leading dot, as a browser's store keeps it.
  if (domain.startsWith('.')) domain.remove(0, 1);
  // The subdomains flag alone decides the dot: "example.org" with TRUE becomes ".example.org", and
  // ".example.org" with FALSE becomes "example.org".
  cookie.setDomain(QString::fromUtf8(*subdomains ? "." + domain : domain));
  cookie.setPath(QString::fromUtf8(path));
  cookie.setSecure(*secure);
  cookie.setHttpOnly(http_only);
  // Expiry 0 is a session cookie and gets no expiration date; any other time is compared with the
  // read's start, and a past one yields nullopt with no problem.
  if (expiry > 0) {
    const QDateTime expires = QDateTime::fromSecsSinceEpoch(expiry, Qt::UTC);
    if (expires <= now) return std::nullopt;
    cookie.setExpirationDate(expires);
  }
  return cookie;
}

QByteArray FlagText(bool on) { return on ? "TRUE" : "FALSE"; }

}  // namespace

CookieFileContents ReadCookieFile(const QString& path) {
  CookieFileContents contents;
  QFile file(path);
  if (!file.exists()) return contents;  // made at the end of the run
  if (!file.open(QIODevice::ReadOnly)) {
    contents.error = file.errorString();
    return contents;
  }
  // The size is checked before readAll, so an oversized file is never loaded into memory.
  if (file.size() > kMaxCookieFileBytes) {
    contents.error = QStringLiteral("larger than %1 MiB").arg(kMaxCookieFileBytes >> 20);
    return contents;
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    // Lines ended by CRLF lose their CR, so the last field does not carry it.
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    if (line.startsWith('#') && !line.startsWith(kHttpOnlyPrefix)) continue;
    QString problem;
    const std::optional<QNetworkCookie> cookie = ParseLine(line, now, &problem);
    if (cookie) contents.cookies << *cookie;
    // Line numbers in warnings count from 1.
    if (!problem.isEmpty())
      contents.warnings << QStringLiteral("line %1 skipped: %2").arg(i + 1).arg(problem);
  }
  return contents;
}

QString WriteCookieFile(const QString& path, const QList<QNetworkCookie>& cookies) {
  QByteArray text =
      "# Netscape HTTP Cookie File\n"
      "# Written by kelvane-cli: domain, subdomains, path, secure, expiry, name, value.\n\n";
  for (const QNetworkCookie& cookie : cookies) {
    QByteArray domain = cookie.domain().toUtf8();
    const QByteArray fields[] = {domain, cookie.path().toUtf8(), cookie.name(), cookie.value()};
    // A cookie with no domain, or with a TAB or line break in any written field, would break the
    // line format, so it is left out.
    if (domain.isEmpty() || std::any_of(std::begin(fields), std::end(fields), HasLineBreakOrTab))
      continue;
    // A leading dot becomes the subdomains flag TRUE; the dot stays in the domain field, and
    // ParseLine strips and restores it.
    const bool subdomains = domain.startsWith('.');
    if (cookie.isHttpOnly()) domain.prepend(kHttpOnlyPrefix);
    // Zero is what ParseLine reads back as a session cookie.
    const qint64 expiry =
        cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
    // An empty path is written as "/", since ParseLine rejects a path that does not start with /.
    const QByteArray path_field = cookie.path().isEmpty() ? "/" : cookie.path().toUtf8();
    text += domain + '\t' + FlagText(subdomains) + '\t' + path_field + '\t' +
            FlagText(cookie.isSecure()) + '\t' + QByteArray::number(expiry) + '\t' +
            cookie.name() + '\t' + cookie.value() + '\n';
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // Cookies are logins: nobody else may read them.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write or a failed commit leaves the old file in place, as QSaveFile replaces it only
  // on commit.
  if (file.write(text) != text.size() || !file.commit()) return file.errorString();
  return QString();
}

}  // namespace kelvane
