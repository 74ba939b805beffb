#include "core/text/text_search.h"

#include <bit>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvane {

namespace {

bool MatchesFoldedAt(QStringView text, qsizetype at, QStringView needle) {
  for (qsizetype k = 0; k < needle.size(); ++k) {
    if (FoldAscii(text[at + k].unicode()) != FoldAscii(needle[k].unicode())) return false;
  }
  return true;
}

bool IsAsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }

// A character c passes when (c | fold) == want. A letter and its other case
// differ in bit 0x20 alone, so a search that ignores case folds letters so.
struct UnitMatcher {
  char16_t want = 0;
  char16_t fold = 0;
};

UnitMatcher MatcherFor(QChar c, Qt::CaseSensitivity cs) {
  const char16_t u = c.unicode();
  if (cs == Qt::CaseInsensitive && IsAsciiLetter(u)) return {char16_t(u | 0x20), 0x20};
  return {u, 0};
}

#ifdef __SSE2__
__m128i Load(const char16_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

__m128i Passes(__m128i units, const UnitMatcher& test) {
  return _mm_cmpeq_epi16(_mm_or_si128(units, _mm_set1_epi16(short(test.fold))),
                         _mm_set1_epi16(short(test.want)));
}
#endif

// The first place from `from` to `last` whose character passes `a` and, for a
// needle of two characters or more, whose next one passes `b`; -1 when none.
// With SSE2, eight places at a time.
qsizetype NextCandidate(const char16_t* data, qsizetype from, qsizetype last, UnitMatcher a,
                        UnitMatcher b, bool pair) {
  qsizetype i = from;
#ifdef __SSE2__
  // Places i to i + 7: the pair's second characters end at i + 8, which is
  // inside the text, as a needle of two leaves one character after `last`.
  for (; i + 7 <= last; i += 8) {
    __m128i hit = Passes(Load(data + i), a);
    if (pair) hit = _mm_and_si128(hit, Passes(Load(data + i + 1), b));
    const unsigned mask = unsigned(_mm_movemask_epi8(hit));
    if (mask != 0) return i + std::countr_zero(mask) / 2;
  }
#endif
  for (; i <= last; ++i) {
    if (char16_t(data[i] | a.fold) != a.want) continue;
    if (pair && char16_t(data[i + 1] | b.fold) != b.want) continue;
    return i;
  }
  return -1;
}

// Every place where the needle's first two characters match, in order, each
// offered to `matches_at` until it accepts one.
template <typename MatchesAt>
qsizetype Search(QStringView text, QStringView needle, qsizetype from, Qt::CaseSensitivity cs,
                 MatchesAt matches_at) {
  if (needle.isEmpty()) return from <= text.size() ? from : -1;
  if (from < 0) return -1;
  const char16_t* data = text.utf16();
  const qsizetype last = text.size() - needle.size();
  const bool pair = needle.size() > 1;
  const UnitMatcher a = MatcherFor(needle[0], cs);
  const UnitMatcher b = pair ? MatcherFor(needle[1], cs) : UnitMatcher{};
  for (qsizetype at = NextCandidate(data, from, last, a, b, pair); at >= 0;
       at = NextCandidate(data, at + 1, last, a, b, pair)) {
    if (matches_at(at)) return at;
  }
  return -1;
}

}  // namespace

bool StartsWithFolded(QStringView text, QStringView prefix) {
  return text.size() >= prefix.size() && MatchesFoldedAt(text, 0, prefix);
}

qsizetype IndexOfFolded(QStringView text, QStringView needle, qsizetype from) {
  return Search(text, needle, from, Qt::CaseInsensitive,
                [&](qsizetype at) { return MatchesFoldedAt(text, at, needle); });
}

qsizetype IndexOfExact(QStringView text, QStringView needle, qsizetype from) {
  return Search(text, needle, from, Qt::CaseSensitive, [&](qsizetype at) {
    return std::char_traits<char16_t>::compare(text.utf16() + at, needle.utf16(),
                                               size_t(needle.size())) == 0;
  });
}

QString ReplaceAll(const QString& text, QStringView before, QStringView after,
                   Qt::CaseSensitivity cs) {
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

QStringView CutAtFirstOf(QStringView text, QStringView markers) {
  // A set of 128 bits tests a character against all markers at once.
  quint64 set[2] = {0, 0};
  for (const QChar marker : markers) {
    Q_ASSERT(marker.unicode() < 128);
    set[marker.unicode() >> 6] |= quint64(1) << (marker.unicode() & 63);
  }
  const char16_t* data = text.utf16();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = data[i];
    if (c < 128 && ((set[c >> 6] >> (c & 63)) & 1) != 0) return text.left(i);
  }
  return text;
}

}  // namespace kelvane
