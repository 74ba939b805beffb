/*
 * Builds a lookup key that ignores letter case by case-folding each code point on its own. FoldKey
 * first scans for the first code point whose fold differs from it; when there is none, the input
 * itself is returned. Otherwise the text is copied once and rewritten in place from that point on.
 */
#include "core/lists/fold_key.h"

namespace kelvane {
namespace {

// The fold of the code point at `i`, and how many code units it takes.
char32_t FoldAt(const QString& text, qsizetype i, int* units) {
  const QChar c = text.at(i);
  // A high surrogate counts as a pair only when a low one follows it; a lone surrogate is folded
  // as a single code unit.
  if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
    *units = 2;
    return QChar::toCaseFolded(QChar::surrogateToUcs4(c, text.at(i + 1)));
  }
  *units = 1;
  return QChar::toCaseFolded(char32_t(c.unicode()));
}

bool FoldChanges(const QString& text, qsizetype i, int units, char32_t folded) {
  if (units == 1) return folded != text.at(i).unicode();
  return folded != QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
}

}  // namespace

QString FoldKey(const QString& text) {
  qsizetype i = 0;
  int units = 1;
  while (i < text.size()) {
    const char32_t folded = FoldAt(text, i, &units);
    if (FoldChanges(text, i, units, folded)) break;
    i += units;
  }
  // No code point changed, so the caller gets the same shared string and no copy is made.
  if (i == text.size()) return text;

  QString key = text;
  QChar* out = key.data();
  while (i < key.size()) {
    const char32_t folded = FoldAt(key, i, &units);
    if (units == 1) {
      out[i] = QChar(char16_t(folded));
    } else {
      out[i] = QChar::highSurrogate(folded);
      out[i + 1] = QChar::lowSurrogate(folded);
    }
    i += units;
  }
  return key;
}

}  // namespace kelvane
