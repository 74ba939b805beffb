#include "core/harvest/pass_values.h"

#include "core/text/text_search.h"

namespace kelvane {
namespace {

bool IsBlankBeforeValue(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

}  // namespace

PassValues::PassValues(QStringView page, QStringView attribute)
    : text_(page),
      attribute_(attribute),
      attribute_finder_(page, attribute),
      equals_(page, u'='),
      closing_(page, u'>'),
      space_(page, u' ') {}

bool PassValues::Next(QStringView* value) {
  if (ahead_.empty() && !FindStart()) return false;
  const qsizetype start = ahead_.front();
  ahead_.pop_front();
  *value = QStringView();
  qsizetype end = text_.size();
  const qsizetype gt = closing_.Next(start);
  if (gt >= 0) end = gt;
  const qsizetype sp = space_.Next(start);
  if (sp >= 0 && sp < end) end = sp;
  if (end - start <= kMaxValueLength && !HoldsNestedValues(end))
    *value = text_.mid(start, end - start);
  return true;
}

bool PassValues::FindStart() {
  while (!exhausted_) {
    const qsizetype hit = attribute_finder_.Next(from_);
    const qsizetype eq = hit < 0 ? -1 : equals_.Next(hit + attribute_.size());
    if (eq < 0) {
      exhausted_ = true;  // no later match has an "=" after it either
      break;
    }
    from_ = hit + attribute_.size();
    // One "=" gives one value however many matches lead to it.
    if (eq == last_equals_) continue;
    last_equals_ = eq;
    // Blanks after the "=" belong to the markup: 'src = "a.gif"'.
    qsizetype start = eq + 1;
    while (start < text_.size() && IsBlankBeforeValue(text_[start])) ++start;
    ahead_.push_back(start);
    return true;
  }
  return false;
}

bool PassValues::HoldsNestedValues(qsizetype end) {
  while (ahead_.size() < size_t(kMaxNestedValues) && FindStart()) {
  }
  return ahead_.size() >= size_t(kMaxNestedValues) && ahead_[kMaxNestedValues - 1] < end;
}

}  // namespace kelvane
