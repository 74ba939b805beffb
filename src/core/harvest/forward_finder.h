#pragma once

#include <QString>
#include <QStringView>

#include "core/harvest/text_search.h"

namespace kelvane {

// The next occurrence of a character at or after a position, for positions
// that never go backwards: each search starts where the last one stopped, so
// all the searches of a pass together read the text once.
class ForwardFinder {
 public:
  ForwardFinder(QStringView text, QChar wanted) : text_(text), wanted_(wanted) {}

  // Position of the first `wanted` at or after `from`, -1 when none.
  qsizetype Next(qsizetype from) {
    if (exhausted_ || (found_ >= from && found_ >= 0)) return exhausted_ ? -1 : found_;
    found_ = text_.indexOf(wanted_, from);
    exhausted_ = found_ < 0;
    return found_;
  }

 private:
  QStringView text_;
  QChar wanted_;
  qsizetype found_ = -1;
  bool exhausted_ = false;
};

// The next occurrence of a word of ASCII letters, letter case ignored, at or
// after a position. One tight pass over the text: a letter and its other case
// differ only in bit 0x20, so each character costs one comparison.
class ForwardWordFinder {
 public:
  ForwardWordFinder(QStringView text, QStringView word) : text_(text), word_(word) {}

  qsizetype Next(qsizetype from) const {
    const qsizetype size = word_.size();
    if (size == 0 || from < 0) return -1;
    const char16_t first = char16_t(word_[0].unicode() | 0x20);
    const char16_t second = size > 1 ? char16_t(word_[1].unicode() | 0x20) : 0;
    const char16_t* data = reinterpret_cast<const char16_t*>(text_.data());
    const qsizetype last = text_.size() - size;
    for (qsizetype i = from; i <= last; ++i) {
      if (char16_t(data[i] | 0x20) != first) continue;
      if (size > 1 && char16_t(data[i + 1] | 0x20) != second) continue;
      if (StartsWithFolded(text_.mid(i, size), word_)) return i;
    }
    return -1;
  }

 private:
  QStringView text_;
  QStringView word_;
};

}  // namespace kelvane
