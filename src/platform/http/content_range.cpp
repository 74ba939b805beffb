/*
 * Parses a Content-Range value strictly: the bytes unit, digit-only numbers, and first <= last <
 * whole unless whole is "*".
 */
#include "platform/http/content_range.h"

namespace kelvane {
namespace {

// Digits only: no sign, no space, nothing a number parser would forgive.
std::optional<qint64> Number(const QByteArray& text) {
  // At most 18 digits stays below 10^18, within qint64, so toLongLong cannot overflow.
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toLongLong();
}

}  // namespace

std::optional<ContentRange> ParseContentRange(const QByteArray& value) {
  const QByteArray text = value.trimmed();
  if (!text.startsWith("bytes ")) return std::nullopt;
  const QByteArray range_text = text.mid(6).trimmed();
  const qsizetype dash = range_text.indexOf('-');
  const qsizetype slash = range_text.indexOf('/');
  // For "0-99/1000", dash is 1 and slash is 4; a leading dash, or a slash before the dash, is
  // refused.
  if (dash <= 0 || slash <= dash) return std::nullopt;
  const auto first = Number(range_text.left(dash));
  const auto last = Number(range_text.mid(dash + 1, slash - dash - 1));
  if (!first || !last || *first > *last) return std::nullopt;
  ContentRange range{*first, *last, -1};
  const QByteArray whole = range_text.mid(slash + 1);
  if (whole != "*") {
    const auto number = Number(whole);
    // Last is an offset from zero, so 0-99/100 passes and 0-99/99 fails.
    if (!number || *number <= *last) return std::nullopt;
    range.whole = *number;
  }
  return range;
}

}  // namespace kelvane
