/*
 * Finds a page's base address by a plain text scan. Each "<base" followed by a blank has its
 * attributes, up to the next ">", searched for an href. The first such href is cleaned and
 * resolved against the page's address. A value with a scheme that is no base, or one that resolves
 * to no web, FTP or local address, leaves the page's own address.
 */
#include "core/harvest/page_base.h"

#include <optional>

#include "core/address/address_kind.h"
#include "core/address/url_toolkit.h"

namespace kelvane {
namespace {

// The five characters HTML counts as whitespace between attributes.
bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

qsizetype SkipBlanks(QStringView text, qsizetype at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The value of the href attribute among a tag's attributes; none without one.
std::optional<QStringView> HrefOf(QStringView attributes) {
  // Each "href" match is tried in turn; one preceded by a non-blank (as in "data-href") or not
  // followed by "=" is passed over.
  for (qsizetype at = attributes.indexOf(u"href", 0, Qt::CaseInsensitive); at >= 0;
       at = attributes.indexOf(u"href", at + 4, Qt::CaseInsensitive)) {
    if (at == 0 || !IsBlank(attributes[at - 1])) continue;  // part of another name
    qsizetype value = SkipBlanks(attributes, at + 4);
    if (value >= attributes.size() || attributes[value] != u'=') continue;
    value = SkipBlanks(attributes, value + 1);
    // A quoted value runs to the same quote, or to the end of the attributes when unclosed:
    // href='a b' gives "a b". An unquoted one stops at the next blank: href=/x/ gives "/x/".
    if (value < attributes.size() && (attributes[value] == u'"' || attributes[value] == u'\'')) {
      qsizetype end = attributes.indexOf(attributes[value], value + 1);
      if (end < 0) end = attributes.size();
      return attributes.sliced(value + 1, end - value - 1);
    }
    qsizetype end = value;
    while (end < attributes.size() && !IsBlank(attributes[end])) ++end;
    return attributes.sliced(value, end - value);
  }
  return std::nullopt;
}

bool IsBaseAddress(QStringView address) {
  const AddressKind kind = Classify(address);
  return kind == AddressKind::Web || kind == AddressKind::Ftp || kind == AddressKind::LocalFile;
}

// Whether the reference starts with a scheme ("javascript:", "data:"): it is
// then no relative reference, whatever its scheme.
bool StartsWithScheme(QStringView reference) {
  const qsizetype colon = reference.indexOf(u':');
  // No colon, or a colon first, means no scheme.
  if (colon < 1) return false;
  for (qsizetype i = 0; i < colon; ++i) {
    const QChar c = reference[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // A scheme is a letter, then letters, digits, "+", "-" or ".": "mailto:" passes, "1a:" and "a
    // b:" do not.
    if (!letter && (i == 0 || !(c.isDigit() || c == u'+' || c == u'-' || c == u'.')))
      return false;
  }
  return true;
}

}  // namespace

QString PageBase(QStringView page, const QString& page_address) {
  constexpr QStringView kTag = u"<base";
  for (qsizetype at = page.indexOf(kTag, 0, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf(kTag, at + kTag.size(), Qt::CaseInsensitive)) {
    const qsizetype names = at + kTag.size();
    if (names >= page.size() || !IsBlank(page[names])) continue;  // "<basefont", "<base>"
    qsizetype close = page.indexOf(u'>', names);
    // An unclosed tag takes its attributes to the end of the page.
    if (close < 0) close = page.size();
    const std::optional<QStringView> href = HrefOf(page.sliced(names, close - names));
    if (!href) continue;  // only a base with an href counts
    const QString reference = CleanUrl(href->toString());
    // A base such as "javascript:void(0)" is ignored outright, while a relative one goes on to be
    // resolved.
    if (StartsWithScheme(reference) && !IsBaseAddress(reference)) return page_address;
    const QString base = ResolveUrl(reference, page_address);
    // Even a resolved base falls back to the page's address when it is no web, FTP or local
    // address.
    return IsBaseAddress(base) ? base : page_address;
  }
  return page_address;
}

}  // namespace kelvane
