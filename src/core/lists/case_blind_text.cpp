#include "core/lists/case_blind_text.h"

#include <QHash>
#include <QVarLengthArray>

namespace kelvane {
namespace {

// The folded code point at `*i`; advances `*i` past it.
char32_t NextFolded(QStringView text, qsizetype* i) {
  const char16_t c = text[*i].unicode();
  ++*i;
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? c + 0x20 : c;  // addresses are mostly ASCII
  if (QChar::isHighSurrogate(c) && *i < text.size() && text[*i].isLowSurrogate()) {
    const char32_t code = QChar::surrogateToUcs4(c, text[*i].unicode());
    ++*i;
    return QChar::toCaseFolded(code);
  }
  return QChar::toCaseFolded(char32_t(c));
}

}  // namespace

bool CaseBlindEqual(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;  // folding keeps lengths
  qsizetype i = 0, j = 0;
  while (i < a.size()) {
    if (a[i] == b[j] && !a[i].isHighSurrogate()) {
      ++i;
      ++j;
      continue;
    }
    if (NextFolded(a, &i) != NextFolded(b, &j)) return false;
  }
  return j == b.size();
}

// The hash of the folded text. Most texts fold to themselves and are hashed
// as they stand; the others are folded into a buffer on the stack first.
size_t CaseBlindHash(QStringView text, size_t seed) {
  char16_t needs_fold = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    needs_fold |= char16_t(u - u'A' < 26) | char16_t(u >= 0x80);
  }
  if (!needs_fold) return qHash(text, seed);

  QVarLengthArray<char16_t, 256> folded(text.size());
  qsizetype i = 0, out = 0;
  while (i < text.size()) {
    const char32_t code = NextFolded(text, &i);
    if (QChar::requiresSurrogates(code)) {
      folded[out++] = QChar::highSurrogate(code);
      folded[out++] = QChar::lowSurrogate(code);
    } else {
      folded[out++] = char16_t(code);
    }
  }
  return qHash(QStringView(folded.constData(), out), seed);
}

}  // namespace kelvane
