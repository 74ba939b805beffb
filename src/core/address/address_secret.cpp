#include "core/address/address_secret.h"

namespace kelvane {
namespace {

// Where the authority that begins at `start` ends: at the next "/", or, in a
// text, at the next blank.
qsizetype AuthorityEnd(const QString& text, qsizetype start) {
  qsizetype end = start;
  while (end < text.size() && text[end] != u'/' && !text[end].isSpace()) ++end;
  return end;
}

// Appends text[from, end) to `out` without the password of the authority at
// [start, end).
void CopyWithoutPassword(const QString& text, qsizetype from, qsizetype start, qsizetype end,
                         QString* out) {
  // A password may itself hold "@": the host follows the last one.
  const qsizetype at = end > start ? text.lastIndexOf(u'@', end - 1) : -1;
  const qsizetype colon = text.indexOf(u':', start);
  if (at < start || colon < 0 || colon > at) {
    *out += QStringView(text).sliced(from, end - from);
    return;
  }
  *out += QStringView(text).sliced(from, colon - from);
  *out += QStringView(text).sliced(at, end - at);
}

}  // namespace

QString AddressWithoutPassword(const QString& address) {
  if (address.contains(QLatin1String("://"))) return TextWithoutPasswords(address);
  // An e-mail link has no login, whatever ":" and "@" it holds.
  if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return address;
  QString out;
  const qsizetype end = AuthorityEnd(address, 0);
  CopyWithoutPassword(address, 0, 0, end, &out);
  return out + address.sliced(end);
}

QString TextWithoutPasswords(const QString& text) {
  qsizetype scheme_end = text.indexOf(QLatin1String("://"));
  if (scheme_end < 0 || !text.contains(u'@')) return text;
  QString out;
  out.reserve(text.size());
  qsizetype from = 0;
  for (; scheme_end >= 0; scheme_end = text.indexOf(QLatin1String("://"), from)) {
    const qsizetype start = scheme_end + 3;
    const qsizetype end = AuthorityEnd(text, start);
    CopyWithoutPassword(text, from, start, end, &out);
    from = end;
  }
  return out + text.sliced(from);
}

}  // namespace kelvane
