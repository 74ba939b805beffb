#include "core/outputs/page_emails.h"

#include <algorithm>

#include "core/text/html_text.h"

namespace kelvane {
namespace {

constexpr QStringView kMailto = u"MAILTO:";

// "&", "%" and ">" can change the plain text of what stands before them (a
// reference, an escape or a tag ends there); "<" cannot without a ">" after it.
bool IsDecidingMarkup(QChar c) { return c == u'&' || c == u'%' || c == u'>'; }

// Letters, digits and ";" continue a character reference.
bool ContinuesReference(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u';';
}

}  // namespace

PageEmails::PageEmails(QStringView source)
    : text_(source),
      quote_(source, u'"'),
      slash_(source, u'/'),
      backslash_(source, u'\\'),
      at_(source, u'@'),
      dot_(source, u'.'),
      underscore_(source, u'_') {}

std::optional<QString> PageEmails::Next() {
  const qsizetype found = text_.indexOf(kMailto, from_, Qt::CaseInsensitive);
  if (found < 0) return std::nullopt;
  const qsizetype start = found + kMailto.size();
  from_ = start;
  const qsizetype quote = quote_.Next(start);
  const qsizetype end = quote < 0 ? text_.size() : quote;
  const auto before_end = [end](qsizetype at) { return at >= 0 && at < end; };
  if (before_end(slash_.Next(start)) || before_end(backslash_.Next(start))) return QString();
  const qsizetype at = at_.Next(start);
  if (!before_end(at) || !before_end(dot_.Next(at + 1))) return QString();
  const qsizetype underscore = underscore_.Next(at + 1);
  return AddressOf(start, before_end(underscore) ? underscore : end);
}

// The plain text of text_[start, end). Past the last deciding markup and the
// reference or escape it may open, the source is plain text that only adds
// to the end, and is read only until the address is complete.
QString PageEmails::AddressOf(qsizetype start, qsizetype end) {
  const qsizetype last = LastMarkupBefore(end);
  qsizetype settled = start;
  if (last >= start) {
    settled = last + 1;
    while (settled < end && settled - start <= kLinkReadLimit &&
           ContinuesReference(text_[settled]))
      ++settled;
    if (settled < end) ++settled;  // the character that ends the reference or escape
  }
  characters_read_ += std::min(settled - start, kLinkReadLimit + 1);
  if (settled - start > kLinkReadLimit) {
    characters_read_ += kLinkReadLimit;
    return StripTags(text_.sliced(start, kLinkReadLimit).toString());
  }
  QString plain = PlainText(text_.sliced(start, settled - start).toString());
  characters_read_ +=
      AppendPlainSource(&plain, text_.sliced(settled, end - settled), kDecidingPlainText);
  return FinishPlainText(plain);
}

qsizetype PageEmails::LastMarkupBefore(qsizetype end) {
  for (; markup_scanned_to_ < end; ++markup_scanned_to_)
    if (IsDecidingMarkup(text_[markup_scanned_to_])) last_markup_ = markup_scanned_to_;
  return last_markup_;
}

QString EmailFromLink(QStringView rest) {
  const QString link = kMailto.toString() + rest.toString();
  return PageEmails(link).Next().value_or(QString());
}

QStringList PageEmailAddresses(const QString& source, const std::function<bool()>& stop) {
  QStringList addresses;
  PageEmails emails(source);
  while (!stop || !stop()) {
    const std::optional<QString> address = emails.Next();
    if (!address) break;
    if (!address->isEmpty()) addresses << *address;
  }
  return addresses;
}

}  // namespace kelvane
