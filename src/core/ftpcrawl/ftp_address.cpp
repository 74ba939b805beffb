#include "core/ftpcrawl/ftp_address.h"

#include <cmath>

namespace kelvane {

namespace {

// Each address is taken to begin with these six characters; they are skipped, not checked.
constexpr qsizetype kSchemeLength = 6;  // "ftp://"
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
  // A leading "-" gives -1 whatever follows, even "-0".
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  double value = 0;
  bool any_digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    any_digit = true;
  }
  if (i < text.size() && text[i] == u'.') {
    double scale = 0.1;
    // Fraction digits matter only for rounding: "80.4" gives 80 and "80.7" gives 81.
    for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10) {
      value += scale * (text[i].unicode() - u'0');
      any_digit = true;
    }
  }
  // Examples: ":" or ":abc" gives -1, which means the default port, never port 0.
  if (!any_digit || negative) return kNoPort;
  const double port = std::nearbyint(value);  // halves to even
  // Out-of-range values such as "0" or "70000" give -1.
  return port >= 1 && port <= 65535 ? int(port) : kNoPort;
}

// "host[:port]" from the text that follows the login (or the scheme).
int PortOf(QStringView host_and_port) {
  const qsizetype slash = host_and_port.indexOf(u'/');
  // Only the text before the path is read, so a ":" inside the path is never taken as a port.
  if (slash >= 0) host_and_port = host_and_port.left(slash);
  const qsizetype colon = host_and_port.indexOf(u':');
  return colon < 0 ? kNoPort : LeadingPort(host_and_port.mid(colon + 1));
}

}  // namespace

QString GetHostPart(const QString& address) {
  QString host = address.mid(kSchemeLength);
  const qsizetype slash = host.indexOf(u'/');
  if (slash >= 0) {
    host.truncate(slash);
  } else if (const qsizetype backslash = host.indexOf(u'\\'); backslash >= 0) {
    host.truncate(backslash);
  }
  if (const qsizetype at = host.indexOf(u'@'); at >= 0) host = host.mid(at + 1);
  if (const qsizetype colon = host.indexOf(u':'); colon >= 0) host.truncate(colon);
  return host;
}

QString GetPathPart(const QString& address) {
  if (address.count(u'/') < 4) return QStringLiteral("/");
  const qsizetype start = address.indexOf(u'/', kSchemeLength);
  if (start < 0) return QStringLiteral("/");
  QString path = address.mid(start);
  const qsizetype last = path.lastIndexOf(u'/');
  if (last > 0) path.truncate(last + 1);
  // A doubled trailing slash loses one "/": "/pub//" becomes "/pub/".
  if (path.size() > 1 && path.endsWith(u"//")) path.chop(1);
  return path;
}

QString GetFilePart(const QString& address) {
  // The text after the last "/"; empty for an address ending in "/".
  return address.mid(address.lastIndexOf(u'/') + 1);
}

void GetLoginPart(const QString& address, int* port, QString* user, QString* password) {
  *user = QStringLiteral("anonymous");
  const qsizetype at = address.indexOf(u'@');
  if (at < 0) {
    *port = PortOf(QStringView(address).mid(kSchemeLength));
    return;
  }
  // The login is the text between the scheme and the first "@". Its first ":" splits user from
  // password. With no ":", the whole login becomes the password and the user stays "anonymous".
  const QString login = address.left(at).mid(kSchemeLength);
  if (const qsizetype colon = login.indexOf(u':'); colon >= 0) {
    *user = login.left(colon);
    *password = login.mid(colon + 1);
  } else {
    *password = login;
  }
  *port = PortOf(QStringView(address).mid(at + 1));
}

FtpAddress ParseFtpAddress(const QString& address, const QString& email) {
  FtpAddress parts;
  parts.path = GetPathPart(address);
  parts.file = GetFilePart(address);
  parts.password = email;
  // The e-mail is stored first, so it stays as the password when GetLoginPart finds no "@".
  GetLoginPart(address, &parts.port, &parts.user, &parts.password);
  parts.host = GetHostPart(address);
  return parts;
}

}  // namespace kelvane
