#pragma once

#include <QString>
#include <QStringView>
#include <deque>
#include <optional>

#include "core/text/forward_finder.h"

namespace kelvane {

// The values one pass of the page scan reads, in order. Each match of the
// attribute name (letter case ignored) reads the value after the next "=",
// up to the next ">" or space; a value that reaches the end of the page
// counts only when a space or "</A>" follows its start somewhere.
//
// Matches whose next "=" is the same read the same value, which is given
// once. A value that runs on for more than kMaxValueLength characters, or
// inside which kMaxNestedValues later values start, is page text rather than
// an address and is not given. So every search moves forward only, and no
// character of the page is given as part of more than kMaxNestedValues values.
class PassValues {
 public:
  static constexpr qsizetype kMaxValueLength = 64 * 1024;
  static constexpr int kMaxNestedValues = 8;

  // `page` and `attribute` must outlive the reader.
  PassValues(QStringView page, QStringView attribute);

  // False when no match is left. Otherwise `*value` is the value of the next
  // match, or a null view when that match gives none.
  bool Next(QStringView* value);

 private:
  // Appends the next value start not seen yet to the look-ahead; false at the end.
  bool FindStart();
  bool HasEnoughTextAfter(qsizetype start);
  // True when kMaxNestedValues starts after the current one lie before `end`.
  bool HoldsNestedValues(qsizetype end);

  QStringView text_;
  QStringView attribute_;
  ForwardWordFinder attribute_finder_;
  ForwardFinder equals_;
  ForwardFinder closing_;
  ForwardFinder space_;
  qsizetype last_space_;
  std::optional<qsizetype> last_end_tag_;
  std::deque<qsizetype> ahead_;
  qsizetype from_ = 0;
  qsizetype last_start_ = -1;
  bool exhausted_ = false;
};

}  // namespace kelvane
