/*
 * Sorts an address by its scheme prefix, with letter case ignored, and turns a local file address
 * into a path by dropping that scheme.
 */
#include "core/address/address_kind.h"

#include "core/text/text_search.h"

namespace kelvane {

AddressKind Classify(QStringView address) {
  if (StartsWithFolded(address, u"HTTP://") || StartsWithFolded(address, u"HTTPS://"))
    return AddressKind::Web;
  if (StartsWithFolded(address, u"FTP://") || StartsWithFolded(address, u"FTPS://") ||
      StartsWithFolded(address, u"FTPES://"))
    return AddressKind::Ftp;
  if (StartsWithFolded(address, u"FILE:///")) return AddressKind::LocalFile;
  if (StartsWithFolded(address, u"MAILTO:")) return AddressKind::Mail;
  return AddressKind::Unknown;
}

QString LocalFilePath(const QString& address) {
  return u'/' + address.mid(qsizetype(sizeof("file:///")) - 1);
}

}  // namespace kelvane
