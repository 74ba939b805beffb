#include "core/harvest/pass_values.h"

#include "core/text/text_search.h"

namespace kelvane {
namespace {

qsizetype LastIndexOfFolded(QStringView text, QStringView needle) {
  for (qsizetype at = text.size() - needle.size(); at >= 0; --at)
    if (StartsWithFolded(text.mid(at), needle)) return at;
  return -1;
}

}  // namespace

PassValues::PassValues(QStringView page, QStringView attribute)
    : text_(page),
      attribute_(attribute),
      attribute_finder_(page, attribute),
      equals_(page, u'='),
      closing_(page, u'>'),
      space_(page, u' '),
      last_space_(page.lastIndexOf(u' ')) {}

bool PassValues::Next(QStringView* value) {
  if (ahead_.empty() && !FindStart()) return false;
  const qsizetype start = ahead_.front();
  ahead_.pop_front();
  *value = QStringView();
  if (!HasEnoughTextAfter(start)) return true;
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
    if (eq + 1 == last_start_) continue;
    last_start_ = eq + 1;
    ahead_.push_back(last_start_);
    return true;
  }
  return false;
}

// A value runs to the end of the page: it holds a space or "</A>" exactly
// when the page's last one lies inside it. The last "</A>" is looked for only
// when a value lies after the last space.
bool PassValues::HasEnoughTextAfter(qsizetype start) {
  if (last_space_ >= start) return true;
  if (!last_end_tag_) last_end_tag_ = LastIndexOfFolded(text_, u"</A>");
  return *last_end_tag_ >= start;
}

bool PassValues::HoldsNestedValues(qsizetype end) {
  while (ahead_.size() < size_t(kMaxNestedValues) && FindStart()) {
  }
  return ahead_.size() >= size_t(kMaxNestedValues) && ahead_[kMaxNestedValues - 1] < end;
}

}  // namespace kelvane
