/*
 * Finds and replaces text in UTF-16 strings, either exactly or with units compared after
 * FoldAscii, and cuts strings at the first of one or more markers. The index functions return the
 * position of the first match at or after from, or -1. ReplaceAll and the cutting functions build
 * on them and return the input unchanged when nothing matches.
 */
#include "core/harvest/text_search.h"

#include <string_view>

namespace kelvane {

namespace {

// Requires at + needle.size() <= text.size(), since no bounds are checked; both sides pass through
// FoldAscii before each unit is compared.
bool MatchesFoldedAt(QStringView text, qsizetype at, QStringView needle) {
  for (qsizetype k = 0; k < needle.size(); ++k) {
    if (FoldAscii(text[at + k].unicode()) != FoldAscii(needle[k].unicode())) return false;
  }
  return true;
}

// True only for A to Z and a to z: setting bit 0x20 maps each capital onto its lowercase letter.
bool IsAsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }

}  // namespace

bool StartsWithFolded(QStringView text, QStringView prefix) {
  return text.size() >= prefix.size() && MatchesFoldedAt(text, 0, prefix);
}

qsizetype IndexOfFolded(QStringView text, QStringView needle, qsizetype from) {
  // An empty needle matches at from itself, as long as from lies within the text or at its end.
  if (needle.isEmpty()) return from <= text.size() ? from : -1;
  const qsizetype last = text.size() - needle.size();
  const char16_t first = needle[0].unicode();
  // A first unit that is not an ASCII letter is searched for exactly, and only the candidates
  // found are compared folded.
  if (!IsAsciiLetter(first)) {
    const std::u16string_view haystack(text.utf16(), size_t(text.size()));
    for (size_t i = haystack.find(first, size_t(from)); i != haystack.npos && qsizetype(i) <= last;
         i = haystack.find(first, i + 1)) {
      if (MatchesFoldedAt(text, qsizetype(i), needle)) return qsizetype(i);
    }
    return -1;
  }
  // A letter and its other case differ in bit 0x20 alone.
  const char16_t lower = first | 0x20;
  const char16_t* data = text.utf16();
  for (qsizetype i = from; i <= last; ++i) {
    // data[i] | 0x20 equals lower only for that letter in either case, so for needle "Http" and
    // text "xHTTP" the candidate is i = 1.
    if (char16_t(data[i] | 0x20) == lower && MatchesFoldedAt(text, i, needle)) return i;
  }
  return -1;
}

qsizetype IndexOfExact(QStringView text, QStringView needle, qsizetype from) {
  // The standard search runs inline: it looks for the first character, then
  // compares the rest in place.
  const std::u16string_view haystack(text.utf16(), size_t(text.size()));
  const size_t at = haystack.find(std::u16string_view(needle.utf16(), size_t(needle.size())),
                                  size_t(from));
  return at == std::u16string_view::npos ? -1 : qsizetype(at);
}

QString ReplaceAll(const QString& text, QStringView before, QStringView after,
                   Qt::CaseSensitivity cs) {
  // An empty search text would match at every position, so the text comes back unchanged.
  if (before.isEmpty()) return text;
  const QStringView view(text);
  auto find = [&](qsizetype from) {
    return cs == Qt::CaseSensitive ? IndexOfExact(view, before, from)
                                   : IndexOfFolded(view, before, from);
  };
  qsizetype hit = find(0);
  if (hit < 0) return text;
  QString out;
  out.reserve(text.size());
  qsizetype done = 0;
  // The search resumes after each replaced match, so matches never overlap and inserted text is
  // never searched: ReplaceAll("aaa", "aa", "b") gives "ba".
  while (hit >= 0) {
    out.append(view.mid(done, hit - done));
    out.append(after);
    done = hit + before.size();
    hit = find(done);
  }
  out.append(view.mid(done));
  return out;
}

QString CutAt(const QString& text, QStringView marker) {
  const qsizetype at = IndexOfExact(text, marker);
  return at < 0 ? text : text.left(at);
}

QString CutAtFirstOf(const QString& text, QStringView markers) {
  // A set of 128 bits tests a character against all markers at once.
  quint64 set[2] = {0, 0};
  for (const QChar marker : markers) {
    Q_ASSERT(marker.unicode() < 128);
    // Each ASCII marker sets one bit: '#' (0x23) sets bit 35 of set[0], and '~' (0x7E) sets bit 62
    // of set[1].
    set[marker.unicode() >> 6] |= quint64(1) << (marker.unicode() & 63);
  }
  const char16_t* data = QStringView(text).utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = data[i];
    // Units of 128 and above are never markers.
    if (c < 128 && ((set[c >> 6] >> (c & 63)) & 1) != 0) return text.left(i);
  }
  return text;
}

}  // namespace kelvane
