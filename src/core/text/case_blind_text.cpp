#include "core/text/case_blind_text.h"

#include <QtGlobal>

namespace kelvane {
namespace {

char32_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + 0x20 : c; }

// The folded code point that ends before `*i`; moves `*i` back over it.
char32_t PrevFolded(QStringView text, qsizetype* i) {
  const char16_t c = text[--*i].unicode();
  if (c < 0x80) return FoldAscii(c);
  if (QChar::isLowSurrogate(c) && *i > 0 && text[*i - 1].isHighSurrogate()) {
    --*i;
    return QChar::toCaseFolded(QChar::surrogateToUcs4(text[*i].unicode(), c));
  }
  return QChar::toCaseFolded(char32_t(c));
}

// The folded code point that starts at `*i`; moves `*i` past it.
char32_t NextFolded(QStringView text, qsizetype* i) {
  const char16_t c = text[(*i)++].unicode();
  if (c < 0x80) return FoldAscii(c);
  if (QChar::isHighSurrogate(c) && *i < text.size() && text[*i].isLowSurrogate()) {
    const char32_t code = QChar::surrogateToUcs4(c, text[(*i)++].unicode());
    return QChar::toCaseFolded(code);
  }
  return QChar::toCaseFolded(char32_t(c));
}

constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull;

quint64 Mix(quint64 h, quint64 word) {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 32);
}

// Four ASCII characters at once: 0x20 added to each of A to Z.
quint64 FoldAsciiLanes(quint64 word) {
  const quint64 at_least_a = word + 0x003F003F003F003Full;    // lane >= 0x80 from 'A' on
  const quint64 beyond_z = word + 0x0025002500250025ull;      // lane >= 0x80 from '[' on
  const quint64 upper = at_least_a & ~beyond_z & 0x0080008000800080ull;
  return word | (upper >> 2);
}

quint64 Load4(const char16_t* p) {
  return quint64(p[0]) | quint64(p[1]) << 16 | quint64(p[2]) << 32 | quint64(p[3]) << 48;
}

// Gathers folded UTF-16 units into words of four, as the fast path reads them.
struct UnitWords {
  quint64 h;
  quint64 word = 0;
  int units = 0;
  void Add(char16_t unit) {
    word |= quint64(unit) << (16 * units);
    if (++units == 4) {
      h = Mix(h, word);
      word = 0;
      units = 0;
    }
  }
};

}  // namespace

// Backwards, because the addresses of one site mostly differ near their end.
bool CaseBlindEqual(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;  // folding keeps lengths
  qsizetype i = a.size(), j = b.size();
  while (i > 0 && j > 0) {
    if (a[i - 1] == b[j - 1] && !a[i - 1].isLowSurrogate()) {
      --i;
      --j;
      continue;
    }
    if (PrevFolded(a, &i) != PrevFolded(b, &j)) return false;
  }
  return i == 0 && j == 0;
}

// The hash of the folded text's UTF-16 units taken four at a time. Plain ASCII
// is folded four characters at once; from the first word holding anything
// else on, the rest is folded character by character into the same words, so
// that equal texts hash alike whichever way they were read.
size_t CaseBlindHash(QStringView text, size_t seed) {
  const char16_t* units = text.utf16();
  const qsizetype size = text.size();
  UnitWords words{Mix(quint64(seed), quint64(size))};
  qsizetype i = 0;
  for (; i + 4 <= size; i += 4) {
    const quint64 word = Load4(units + i);
    if (word & 0xFF80FF80FF80FF80ull) break;
    words.h = Mix(words.h, FoldAsciiLanes(word));
  }
  while (i < size) {
    const char32_t folded = NextFolded(text, &i);
    if (QChar::requiresSurrogates(folded)) {
      words.Add(QChar::highSurrogate(folded));
      words.Add(QChar::lowSurrogate(folded));
    } else {
      words.Add(char16_t(folded));
    }
  }
  quint64 h = words.units ? Mix(words.h, words.word) : words.h;
  h ^= h >> 33;  // final mix: the low bits, which pick the bucket, depend on every bit
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return size_t(h);
}

}  // namespace kelvane
