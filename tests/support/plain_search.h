#pragma once

#include <QStringView>

#include "core/text/text_search.h"

namespace kelvane::testing {

// The text searches' answer found the slow way, one place at a time: what the
// fast searches are compared with. -1 when `needle` is not at or after `from`.
inline qsizetype PlainIndexOf(QStringView text, QStringView needle, qsizetype from, bool folded) {
  if (from > text.size()) return -1;
  for (qsizetype at = from; at + needle.size() <= text.size(); ++at) {
    bool same = true;
    for (qsizetype k = 0; k < needle.size() && same; ++k) {
      const char16_t a = text[at + k].unicode(), b = needle[k].unicode();
      same = folded ? FoldAscii(a) == FoldAscii(b) : a == b;
    }
    if (same) return at;
  }
  return -1;
}

}  // namespace kelvane::testing
