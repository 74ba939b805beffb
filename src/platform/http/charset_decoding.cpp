#include "platform/http/charset_decoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace kelvane {
namespace {

// Browsers look for the meta tag within the first kilobytes only.
constexpr qsizetype kMetaScanBytes = 4096;

// The decoder of a declared charset; not valid when there is none or it is unknown.
QStringDecoder DecoderFor(const QByteArray& charset) {
  if (charset.isEmpty()) return QStringDecoder();
  // A page labelled Latin-1 is, in practice, written in its Windows superset.
  QByteArray name = charset;
  if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii") name = "windows-1252";
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid()) decoder = QStringDecoder(charset.constData());
  return decoder;
}

bool DecodeAs(const QByteArray& charset, const QByteArray& body, QString* text) {
  QStringDecoder decoder = DecoderFor(charset);
  if (!decoder.isValid()) return false;
  *text = decoder(body);
  return true;
}

qint64 TotalSize(const QByteArrayList& pieces) {
  qint64 total = 0;
  for (const QByteArray& piece : pieces) total += piece.size();
  return total;
}

// The first bytes of the pieces, where a meta tag would be.
QByteArray Start(const QByteArrayList& pieces) {
  QByteArray start;
  for (const QByteArray& piece : pieces) {
    if (start.size() >= kMetaScanBytes) break;
    start += piece.left(kMetaScanBytes - start.size());
  }
  return start;
}

QString DecodeUtf8OrLatin1(const QByteArray& body) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(body);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(body);
}

}  // namespace

std::optional<QStringConverter::Encoding> EncodingFromBom(const QByteArray& body) {
  if (body.startsWith("\xEF\xBB\xBF")) return QStringConverter::Utf8;
  if (body.startsWith("\xFE\xFF")) return QStringConverter::Utf16BE;
  if (body.startsWith("\xFF\xFE")) return QStringConverter::Utf16LE;
  return std::nullopt;
}

QByteArray CharsetFromContentType(const QByteArray& content_type) {
  static const QRegularExpression kParam(
      QStringLiteral(R"(;\s*charset\s*=\s*["']?([^"';\s]+))"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = kParam.match(QString::fromLatin1(content_type));
  return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QByteArray CharsetFromMeta(const QByteArray& body) {
  // Covers both <meta charset="x"> and <meta http-equiv=... content="...; charset=x">.
  static const QRegularExpression kMeta(
      QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = kMeta.match(QString::fromLatin1(body.left(kMetaScanBytes)));
  return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString DecodeDocument(const QByteArray& body, const QByteArray& content_type) {
  // As in browsers, a byte-order mark outranks the header and the meta tag.
  if (const auto encoding = EncodingFromBom(body)) return QStringDecoder(*encoding)(body);
  QString text;
  if (DecodeAs(CharsetFromContentType(content_type), body, &text)) return text;
  if (DecodeAs(CharsetFromMeta(body), body, &text)) return text;
  return DecodeUtf8OrLatin1(body);
}

QString DecodeDocument(QByteArrayList* pieces, const QByteArray& content_type) {
  QString text;
  text.reserve(TotalSize(*pieces));  // at most a character per byte
  const QByteArray start = Start(*pieces);
  // A byte-order mark decides before the header and the meta tag, as in browsers.
  const auto bom = EncodingFromBom(start);
  QStringDecoder decoder =
      bom ? QStringDecoder(*bom) : DecoderFor(CharsetFromContentType(content_type));
  if (!decoder.isValid()) decoder = DecoderFor(CharsetFromMeta(start));
  const bool declared = decoder.isValid();
  if (!declared) decoder = QStringDecoder(QStringDecoder::Utf8);
  // A declared charset is followed whatever the bytes: each piece is freed
  // once decoded, so the bytes and the text are never held whole together.
  for (QByteArray& piece : *pieces) {
    text += decoder(piece);
    if (declared) piece = QByteArray();
  }
  if (declared || !decoder.hasError()) {
    pieces->clear();
    return text;
  }
  text.clear();
  for (QByteArray& piece : *pieces) {
    text += QLatin1String(piece);
    piece = QByteArray();
  }
  pieces->clear();
  return text;
}

}  // namespace kelvane
