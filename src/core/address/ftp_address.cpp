/*
 * Splits an FTP address into host, port, login, folder and file by plain text scanning, never
 * failing: each part falls back to a default (anonymous user, port -1, folder "/"). The scheme's
 * length comes from FtpSchemeLength, and the login is cut at the authority's last "@" before the
 * host is read. ParseFtpAddress calls the parts in a fixed order so that the caller's e-mail stays
 * the password unless the address holds one. FtpAddress then picks the port and encryption to use
 * from what the scheme demands.
 */
#include "core/address/ftp_address.h"

#include <cmath>

#include "core/text/text_search.h"

namespace kelvane {

namespace {

constexpr int kNoPort = -1;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The number a text begins with (blanks skipped, sign, decimals), as a
// port: rounded to a whole number, -1 unless it is a usable TCP port. An
// empty or non-numeric port text means the default port rather than port 0.
int LeadingPort(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // Only "-" sets negative, and any negative number is refused below, even "-0".
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  double value = 0;
  bool any_digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    any_digit = true;
  }
  // Decimals are read only so that rounding can use them: "2121.6" becomes 2122.
  if (i < text.size() && text[i] == u'.') {
    double scale = 0.1;
    for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
      value += scale * (text[i].unicode() - u'0');
      any_digit = true;
    }
  }
  // No digits at all ("", ":", "x") gives -1, so the default port is used rather than 0.
  if (!any_digit || negative) return kNoPort;
  // Rounding can push a value out of range: "0.4" rounds to 0 and "65535.5" to 65536, and both are
  // refused.
  const double port = std::nearbyint(value);  // halves to even
  return port >= 1 && port <= 65535 ? int(port) : kNoPort;
}

// The authority: what lies between "ftp://" and the next "/" (or "\\" when
// there is no "/").
QStringView AuthorityOf(const QString& address) {
  // The scheme is skipped by length alone, so an address with another scheme loses its first six
  // characters.
  QStringView authority = QStringView(address).mid(FtpSchemeLength(address));
  if (const qsizetype slash = authority.indexOf(u'/'); slash >= 0) {
    authority.truncate(slash);
  } else if (const qsizetype backslash = authority.indexOf(u'\\'); backslash >= 0) {
    authority.truncate(backslash);
  }
  return authority;
}

// "host[:port]", "[v6 address][:port]": the login ends at the authority's last "@".
QStringView HostAndPortOf(const QString& address) {
  const QStringView authority = AuthorityOf(address);
  // Without "@", lastIndexOf gives -1 and the whole authority is kept.
  return authority.mid(authority.lastIndexOf(u'@') + 1);
}

// Where the port text begins in "host:port" or "[::1]:port"; -1 when there is none.
qsizetype PortColon(QStringView host_and_port) {
  if (host_and_port.startsWith(u'[')) {
    const qsizetype close = host_and_port.indexOf(u']');
    if (close < 0) return -1;
    // "[::1]:2121" has its "]" at 4 and a ":" after it, giving 5; any other text after the "]"
    // means no port.
    return host_and_port.mid(close + 1).startsWith(u':') ? close + 1 : -1;
  }
  // Without brackets the first ":" starts the port, so "host:21:x" reads "21:x", and LeadingPort
  // keeps 21.
  return host_and_port.indexOf(u':');
}

int PortOf(QStringView host_and_port) {
  const qsizetype colon = PortColon(host_and_port);
  return colon < 0 ? kNoPort : LeadingPort(host_and_port.mid(colon + 1));
}

}  // namespace

QString GetHostPart(const QString& address) {
  QStringView host = HostAndPortOf(address);
  if (host.startsWith(u'[')) {
    const qsizetype close = host.indexOf(u']');
    // An unclosed bracket names no host.
    return close < 0 ? QString() : host.mid(1, close - 1).toString();
  }
  if (const qsizetype colon = host.indexOf(u':'); colon >= 0) host.truncate(colon);
  return host.toString();
}

bool IsUsableHost(const QString& host) {
  if (host.isEmpty()) return false;
  for (const QChar c : host) {
    if (c.isSpace() || c == u'@' || c == u'[' || c == u']' || c == u'/' || c == u'\\') {
      return false;
    }
  }
  return true;
}

QString GetPathPart(const QString& address) {
  if (address.count(u'/') < 4) return QStringLiteral("/");
  const qsizetype start = address.indexOf(u'/', FtpSchemeLength(address));
  if (start < 0) return QStringLiteral("/");
  QString path = address.mid(start);
  const qsizetype last = path.lastIndexOf(u'/');
  if (last > 0) path.truncate(last + 1);
  // One "/" of a doubled ending is dropped: "/dir//" becomes "/dir/".
  if (path.size() > 1 && path.endsWith(u"//")) path.chop(1);
  return path;
}

QString GetFilePart(const QString& address) {
  // lastIndexOf gives -1 without a "/", so mid(0) returns the whole address.
  return address.mid(address.lastIndexOf(u'/') + 1);
}

void GetLoginPart(const QString& address, int* port, QString* user, QString* password) {
  *user = QStringLiteral("anonymous");
  const QStringView authority = AuthorityOf(address);
  *port = PortOf(HostAndPortOf(address));
  const qsizetype at = authority.lastIndexOf(u'@');
  // No "@" at all, or an "@" that opens the authority ("@host"), leaves the anonymous user.
  if (at <= 0) return;
  const QStringView login = authority.left(at);
  // The first ":" splits the login, so a password may itself hold ":".
  if (const qsizetype colon = login.indexOf(u':'); colon >= 0) {
    *user = login.left(colon).toString();
    *password = login.mid(colon + 1).toString();
  } else {
    *user = login.toString();
  }
}

qsizetype FtpSchemeLength(QStringView address) {
  if (StartsWithFolded(address, u"FTPS://")) return 7;
  if (StartsWithFolded(address, u"FTPES://")) return 8;
  return 6;
}

int DefaultFtpPort(QStringView address) {
  return StartsWithFolded(address, u"FTPS://") ? 990 : 21;
}

int FtpAddress::PortToUse() const { return port != kNoPort ? port : DefaultFtpPort(Scheme()); }

QString FtpAddress::Scheme() const {
  if (scheme_encryption == FtpEncryption::kImplicit) return QStringLiteral("ftps://");
  if (scheme_encryption == FtpEncryption::kRequired) return QStringLiteral("ftpes://");
  return QStringLiteral("ftp://");
}

FtpAddress ParseFtpAddress(const QString& address, const QString& email) {
  FtpAddress parts;
  if (StartsWithFolded(address, u"FTPS://")) parts.scheme_encryption = FtpEncryption::kImplicit;
  if (StartsWithFolded(address, u"FTPES://")) parts.scheme_encryption = FtpEncryption::kRequired;
  parts.path = GetPathPart(address);
  parts.file = GetFilePart(address);
  // The e-mail is set before GetLoginPart, which overwrites it only when the address holds a
  // password; an anonymous login sends the e-mail as its password.
  parts.password = email;
  GetLoginPart(address, &parts.port, &parts.user, &parts.password);
  parts.host = GetHostPart(address);
  return parts;
}

}  // namespace kelvane
