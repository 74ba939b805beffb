/*
 * Turns a reference found on a page into an absolute address. Join glues it to the page address
 * according to its kind: absolute, scheme-relative, root-relative or relative. Finish normalises
 * the joined address and rejects shapes that name no usable place. EscapeControlCharacters runs
 * last. E-mail links skip joining and are only escaped, and an empty result from any step means
 * the reference cannot be resolved.
 */
#include <QList>
#include <algorithm>

#include "core/address/url_toolkit.h"
#include "core/text/control_characters.h"
#include "core/text/decode_percent.h"
#include "core/text/text_search.h"

namespace kelvane {

namespace {

// Only http, https and ftp count as absolute; a reference with any other scheme is joined as a
// relative path.
bool IsAbsolute(const QString& reference) {
  return StartsWithFolded(reference, u"http://") || StartsWithFolded(reference, u"https://") ||
         StartsWithFolded(reference, u"ftp://");
}

// Index of the first character after "http://" (after "https://" for an https
// address): where the search for the end of the host begins.
qsizetype AfterWebScheme(const QString& address) {
  return StartsWithFolded(address, u"https://") ? 8 : 7;
}

bool IsSchemeCharacter(QChar c, bool first) {
  const char16_t u = c.unicode();
  const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
  if (first) return letter;
  return letter || (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.';
}

// The page address's scheme ("https" of "https://host/p.html"), empty when
// the address has none.
QString SchemeOf(const QString& address) {
  const qsizetype end = IndexOfExact(address, u"://");
  // A negative or zero end means either no "://" or one at the very start, so there is no scheme.
  if (end <= 0) return {};
  for (qsizetype i = 0; i < end; ++i) {
    if (!IsSchemeCharacter(address[i], i == 0)) return {};
  }
  return address.left(end);
}

QString Joined(QStringView head, QStringView tail) {
  QString out;
  out.reserve(head.size() + tail.size());
  out.append(head);
  out.append(tail);
  return out;
}

QString Join(const QString& page_address, const QString& reference) {
  if (IsAbsolute(reference)) return reference;
  if (reference.startsWith(u"//")) {
    const QString scheme = SchemeOf(page_address);
    return scheme.isEmpty() ? QString() : scheme + u':' + reference;
  }
  // The first "/" after the scheme ends the host. The value is negative when the page address is
  // only a scheme and a host.
  const qsizetype slash = page_address.indexOf(u'/', AfterWebScheme(page_address));
  if (reference.startsWith(u'/')) {
    const QStringView host = slash < 0 ? QStringView(page_address)
                                       : QStringView(page_address).left(slash);
    return reference == u"/" ? host.toString() : Joined(host, reference);
  }
  if (slash < 0) return page_address + u'/' + reference;
  return Joined(QStringView(page_address).left(page_address.lastIndexOf(u'/') + 1), reference);
}

// Whether a segment of the path is "." or "..": without one, removing the dot
// segments leaves the address as it is.
bool HoldsDotSegment(QStringView path) {
  for (qsizetype at = path.indexOf(u'.'); at >= 0; at = path.indexOf(u'.', at + 1)) {
    // A "." counts only at the start of a segment, so "a.b" and "x." are passed over.
    if (at > 0 && path[at - 1] != u'/') continue;
    qsizetype end = at + 1;
    if (end < path.size() && path[end] == u'.') ++end;
    // Example: in "a/../b" the ".." ends at a "/" and counts; in "a/.b" the "." is followed by "b"
    // and the search goes on.
    if (end == path.size() || path[end] == u'/') return true;
  }
  return false;
}

struct DotResult {
  QString address;
  bool climbed = false;
};

// "." and ".." count only as whole path segments of the path (up to any
// query); a parent step above the top directory stays at the top, so the host
// is never climbed over.
DotResult RemoveDotSegments(const QString& address) {
  const qsizetype scheme_end = IndexOfExact(address, u"://");
  qsizetype root = scheme_end < 0 ? 0 : scheme_end + 3;
  while (root < address.size() && address[root] != u'/' && address[root] != u'?') ++root;
  // Nothing to remove when the address has no path, or when its query begins right after the host.
  if (root == address.size() || address[root] == u'?') return {address};
  qsizetype path_end = address.indexOf(u'?', root);
  if (path_end < 0) path_end = address.size();
  // The path excludes its leading "/" and the query, so the split below yields bare segments.
  const QStringView path = QStringView(address).mid(root + 1, path_end - root - 1);
  if (!HoldsDotSegment(path)) return {address};

  const QList<QStringView> segments = path.split(u'/');
  QList<QStringView> kept;
  kept.reserve(segments.size());
  bool climbed = false;
  bool ends_in_directory = false;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    if (segments[i] == u"..") {
      // A ".." at the top removes nothing, but climbed still records it for Finish.
      if (!kept.isEmpty()) kept.removeLast();
      climbed = true;
      // A final ".." names a directory, so a "/" is appended after the rebuilt path: "h/a/b/.."
      // gives "h/a/".
      ends_in_directory = last;
    } else if (segments[i] == u"." && !last) {
      continue;
    } else {
      kept.append(segments[i]);
    }
  }
  QString out;
  out.reserve(address.size());
  out.append(QStringView(address).left(root + 1));
  for (qsizetype i = 0; i < kept.size(); ++i) {
    if (i > 0) out.append(u'/');
    out.append(kept[i]);
  }
  if (ends_in_directory && !kept.isEmpty()) out.append(u'/');
  // The query, if any, is carried over unchanged.
  out.append(QStringView(address).mid(path_end));
  return {out, climbed};
}

bool HoldsDotHost(const QString& address) {
  return ContainsExact(address, u"http://./") || ContainsExact(address, u"https://./");
}

QString Finish(QString address) {
  const DotResult dots = RemoveDotSegments(address);
  address = dots.address;
  // After any climb, an "http:/." or "https:/." anywhere in the address rejects it.
  if (dots.climbed &&
      (ContainsExact(address, u"http:/.") || ContainsExact(address, u"https:/.")))
    return {};
  if (HoldsDotHost(address)) return {};
  // Encoded colons are decoded, case ignored, before the checks below, so an encoded "://" counts
  // as a scheme separator.
  address = ReplaceAll(address, u"%3a", u":", Qt::CaseInsensitive);
  const qsizetype doubled = IndexOfExact(address, u"//", AfterWebScheme(address));
  if (doubled > 0 && address[doubled - 1] != u':') return {};
  for (QStringView scheme : {u"mms://", u"pnm://", u"rtsp://"}) {
    const qsizetype at = IndexOfExact(address, scheme);
    if (at > 0) address = address.mid(at);
  }
  // Fails when no scheme separator is left, or when the address is a web scheme with no host.
  if (!ContainsExact(address, u"://") || address == u"http://" || address == u"https://") return {};
  return address;
}

}  // namespace

QString ResolveUrl(const QString& reference, const QString& page_address) {
  if (IsMailtoAddress(reference)) return EscapeControlCharacters(reference);
  const QString joined = Join(page_address, reference);
  return joined.isEmpty() ? QString() : EscapeControlCharacters(Finish(joined));
}

QString EscapeControlCharacters(const QString& address) {
  const auto is_control = [](QChar c) { return IsControlCharacter(c.unicode()); };
  // An address without control characters is returned as it is, with no copy made.
  if (std::none_of(address.begin(), address.end(), is_control)) return address;
  QString out;
  out.reserve(address.size() + 8);
  for (QChar c : address) {
    if (!is_control(c)) {
      out.append(c);
      continue;
    }
    // Each control character becomes one escape per UTF-8 byte, so a C1 character gives two
    // escapes.
    for (const char byte : QString(c).toUtf8())
      AppendPercentEscape(out, static_cast<unsigned char>(byte));
  }
  return out;
}

}  // namespace kelvane
