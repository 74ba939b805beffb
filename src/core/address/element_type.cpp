/*
 * Finds the extension an address's path ends with, ignoring any query, and empties it where the
 * path names a folder or a bare web host; a mail link anywhere in the path gives ".MAIL". It may
 * change the caller's address by cutting one trailing ".". Without a dot in the path there is no
 * answer at all, which differs from an empty one.
 */
#include "core/address/url_toolkit.h"
#include "core/text/text_search.h"

namespace kelvane {

bool IsMailtoAddress(QStringView address) { return StartsWithFolded(address, u"MAILTO:"); }

QStringView AddressPath(QStringView address) {
  const qsizetype query = address.indexOf(u'?');
  return query < 0 ? address : address.left(query);
}

// The extension is taken before the trailing "." is cut, so the checks below use the shortened
// path.
std::optional<QString> ElementType(QString& address) {
  QStringView path = AddressPath(address);
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0) return std::nullopt;
  QString type = path.mid(dot).toString();
  if (address.endsWith(u'.')) {
    address.chop(1);
    path = AddressPath(address);
  }
  if (path.startsWith(u'/') && path.endsWith(u'/')) type.clear();
  // Where the host starts: a web address without a "/" after it names a host.
  qsizetype host_start = -1;
  if (StartsWithFolded(path, u"http://")) host_start = 7;
  if (StartsWithFolded(path, u"https://")) host_start = 8;
  if (host_start >= 0 && (path.endsWith(u'/') || path.indexOf(u'/', host_start) < 0))
    type.clear();
  if (IndexOfFolded(path, u"MAILTO:") >= 0) type = QStringLiteral(".MAIL");
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash >= 0 && slash > path.lastIndexOf(u'.')) type.clear();
  return type;
}

}  // namespace kelvane
