#pragma once

#include <QString>
#include <QStringView>

#include "core/text/text_search.h"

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

// The next occurrence of a word, letter case ignored, at or after a position:
// the case-blind search, which looks at eight places at once.
class ForwardWordFinder {
 public:
  ForwardWordFinder(QStringView text, QStringView word) : text_(text), word_(word) {}

  qsizetype Next(qsizetype from) const {
    return word_.isEmpty() ? -1 : IndexOfFolded(text_, word_, from);
  }

 private:
  QStringView text_;
  QStringView word_;
};

}  // namespace kelvane
