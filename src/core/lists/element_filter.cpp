/*
 * Parses the filter box text once into a kind and, for regular expressions and globs, a compiled
 * case-insensitive pattern; Passes then tests each address against it.
 */
#include "core/lists/element_filter.h"

namespace kelvane {
namespace {

bool IsRegexText(const QString& text) {
  // A lone "/" is too short and counts as plain text, while "//" gives an empty regular
  // expression.
  return text.size() >= 2 && text.startsWith(u'/') && text.endsWith(u'/');
}

bool IsGlobText(const QString& text) {
  return text.contains(u'*') || text.contains(u'?') || text.contains(u'[');
}

QStringView LastPart(QStringView address) {
  const qsizetype slash = address.lastIndexOf(u'/');
  return slash < 0 ? address : address.mid(slash + 1);
}

}  // namespace

ElementFilter::ElementFilter(const QString& text) : text_(text) {
  const auto options = QRegularExpression::CaseInsensitiveOption;
  if (text.isEmpty()) {
    kind_ = Kind::kNone;
  } else if (IsRegexText(text)) {
    kind_ = Kind::kRegex;
    pattern_ = QRegularExpression(text.mid(1, text.size() - 2), options);
  } else if (IsGlobText(text)) {
    kind_ = Kind::kGlob;
    pattern_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(text), options);
  } else {
    kind_ = Kind::kContains;
    // Plain text needs no pattern, so it returns before the validity check and optimize.
    return;
  }
  if (!pattern_.isValid()) {
    kind_ = Kind::kInvalid;
    error_ = pattern_.errorString();
    return;
  }
  pattern_.optimize();
}

bool ElementFilter::Passes(QStringView address) const {
  switch (kind_) {
    case Kind::kNone: return true;
    case Kind::kInvalid: return false;
    case Kind::kContains: return address.contains(text_, Qt::CaseInsensitive);
    case Kind::kRegex: return pattern_.match(address).hasMatch();
    case Kind::kGlob:
      // A glob passes on the whole address or on the part after its last slash.
      return pattern_.match(address).hasMatch() ||
             pattern_.match(LastPart(address)).hasMatch();
  }
  return false;
}

}  // namespace kelvane
