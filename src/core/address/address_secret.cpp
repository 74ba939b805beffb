#include "core/address/address_secret.h"

namespace kelvane {

QString AddressWithoutPassword(const QString& address) {
  const qsizetype scheme_end = address.indexOf(QLatin1String("://"));
  const qsizetype authority_start = scheme_end < 0 ? 0 : scheme_end + 3;
  qsizetype authority_end = address.indexOf('/', authority_start);
  if (authority_end < 0) authority_end = address.size();
  if (authority_end <= authority_start) return address;
  // A password may itself hold "@": the host follows the last one.
  const qsizetype at = address.lastIndexOf('@', authority_end - 1);
  if (at < authority_start) return address;
  const qsizetype colon = address.indexOf(':', authority_start);
  if (colon < 0 || colon > at) return address;
  return address.left(colon) + address.mid(at);
}

}  // namespace kelvane
