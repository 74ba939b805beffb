#include "platform/http/charset_decoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "core/text/page_encoding.h"

namespace kelvane {
namespace {

qint64 TotalSize(const QByteArrayList& pieces) {
  qint64 total = 0;
  for (const QByteArray& piece : pieces) total += piece.size();
  return total;
}

// The first bytes of the pieces, where a byte-order mark or a meta tag would be.
QByteArray Start(const QByteArrayList& pieces) {
  QByteArray start;
  for (const QByteArray& piece : pieces) {
    if (start.size() >= kMetaScanBytes) break;
    start += piece.left(kMetaScanBytes - start.size());
  }
  return start;
}

}  // namespace

QByteArray CharsetFromContentType(const QByteArray& content_type) {
  static const QRegularExpression kParam(
      QStringLiteral(R"(;\s*charset\s*=\s*["']?([^"';\s]+))"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = kParam.match(QString::fromLatin1(content_type));
  return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString DecodeDocument(const QByteArray& body, const QByteArray& content_type) {
  QByteArrayList pieces{body};
  return DecodeDocument(&pieces, content_type);
}

QString DecodeDocument(QByteArrayList* pieces, const QByteArray& content_type) {
  QString text;
  text.reserve(TotalSize(*pieces) + 8);  // at most a character per byte
  LabelDecoder declared =
      LabelDecoder::ForPage(Start(*pieces), CharsetFromContentType(content_type));
  if (declared.IsValid()) {
    // A declared encoding is followed whatever the bytes: each piece is freed
    // once decoded, so the bytes and the text are never held whole together.
    for (QByteArray& piece : *pieces) {
      declared.Decode(piece, false, &text);
      piece = QByteArray();
    }
    declared.Decode(QByteArrayView(), true, &text);
    pieces->clear();
    return text;
  }
  // Nothing usable declared: UTF-8 when the bytes are, else Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8);
  for (const QByteArray& piece : *pieces) text += utf8(piece);
  if (utf8.hasError()) {
    text.clear();
    for (const QByteArray& piece : *pieces) text += QLatin1String(piece);
  }
  pieces->clear();
  return text;
}

}  // namespace kelvane
