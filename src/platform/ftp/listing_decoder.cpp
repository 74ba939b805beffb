/*
 * Decodes directory-listing bytes as they stream in: Decode decodes only the lines completed so
 * far and keeps the bytes after the last line feed in pending_ for the next call, and Finish
 * decodes that remainder. A line that is not valid UTF-8 falls back to one character per byte
 * without changing how its neighbours decode.
 */
#include "platform/ftp/listing_decoder.h"

#include <QStringDecoder>

#include "core/address/ftp_name_text.h"

namespace kelvane {

namespace {

bool DecodeUtf8(QByteArrayView bytes, QString* text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  *text = utf8.decode(bytes);
  return !utf8.hasError();
}

// A line that is not UTF-8 keeps each byte: ASCII as itself, the others as
// raw-byte characters, so that the name can be sent back as the server gave it.
QString BytesHeld(QByteArrayView line) {
  QString text(line.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    text[i] = byte < 0x80 ? QChar(byte) : RawByteChar(byte);
  }
  return text;
}

QString DecodeLines(QByteArrayView bytes) {
  QString text;
  // A block that is valid UTF-8 as a whole needs only this one pass.
  if (DecodeUtf8(bytes, &text)) return text;
  text.clear();
  text.reserve(bytes.size());
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    // Each line keeps its line feed; a last line without one runs to the end.
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArrayView line = bytes.sliced(start, end - start);
    QString decoded;
    text += DecodeUtf8(line, &decoded) ? decoded : BytesHeld(line);
    start = end;
  }
  return text;
}

bool HasLineLongerThan(QByteArrayView lines, qsizetype longest) {
  for (qsizetype start = 0; start < lines.size();) {
    qsizetype end = lines.indexOf('\n', start);
    if (end < 0) end = lines.size();
    // The length excludes the line feed itself.
    if (end - start > longest) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

QString ListingDecoder::Decode(const QByteArray& bytes) {
  const qsizetype last_feed = bytes.lastIndexOf('\n');
  if (last_feed < 0) {
    pending_.append(bytes);
    // too_long_ is never cleared once set, by this call or a later one.
    too_long_ = too_long_ || pending_.size() > kLongestLine;
    return {};
  }
  QByteArray complete = std::move(pending_);
  complete.append(bytes.constData(), last_feed + 1);
  // "a\nbc" with nothing pending returns "a\n" and keeps "bc" for the next call.
  pending_ = bytes.mid(last_feed + 1);
  too_long_ = too_long_ || HasLineLongerThan(complete, kLongestLine) ||
              pending_.size() > kLongestLine;
  return DecodeLines(complete);
}

QString ListingDecoder::Finish() {
  const QString text = DecodeLines(pending_);
  pending_.clear();
  return text;
}

}  // namespace kelvane
