/*
 * Pulls port numbers and sizes out of reply text with regular expressions; each parser returns
 * nothing or -1 rather than an out-of-range value, so a malformed reply never yields port 0 or a
 * negative size.
 */
#include "platform/ftp/ftp_reply_values.h"

#include <QRegularExpression>

namespace kelvane {

std::optional<quint16> ParseEpsvPort(const QString& text) {
  // The delimiter is the character after "(" and may be any printable one.
  static const QRegularExpression pattern(QStringLiteral("\\((.)\\1\\1(\\d{1,5})\\1\\)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const uint port = match.captured(2).toUInt();
  // Five digits allow up to 99999, so the range is checked here; "(|||6446|)" gives 6446.
  if (port == 0 || port > 65535) return std::nullopt;
  return quint16(port);
}

std::optional<quint16> ParsePasvPort(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("(\\d{1,3}),\\s*(\\d{1,3}),\\s*(\\d{1,3}),\\s*(\\d{1,3}),\\s*(\\d{1,3}),"
                     "\\s*(\\d{1,3})"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // Only the last two of the six numbers matter: "(192,168,1,2,25,46)" gives 25 * 256 + 46 = 6446.
  const uint high = match.captured(5).toUInt();
  const uint low = match.captured(6).toUInt();
  if (high > 255 || low > 255) return std::nullopt;
  const uint port = high * 256 + low;
  if (port == 0) return std::nullopt;
  return quint16(port);
}

qint64 ParseSizeReply(const QString& text) {
  bool ok = false;
  // "  1234 " gives 1234; text that is not a whole number, or a negative one, gives -1.
  const qint64 size = text.trimmed().toLongLong(&ok);
  return ok && size >= 0 ? size : -1;
}

qint64 ParseAnnouncedSize(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("\\((\\d+) bytes\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return -1;
  bool ok = false;
  const qint64 size = match.captured(1).toLongLong(&ok);
  // A number too big for qint64 fails the conversion and gives -1.
  return ok ? size : -1;
}

}  // namespace kelvane
