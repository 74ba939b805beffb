/*
 * Turns the names an FTP listing gives into address text and turns an address's path back into the
 * bytes the server sent. Raw bytes and characters text must not carry become "%HH" escapes, and
 * FtpPathBytes reads those escapes back as single bytes.
 */
#include "core/address/ftp_name_text.h"

#include "core/text/control_characters.h"
#include "core/text/decode_percent.h"

namespace kelvane {

QString FtpNameText(QStringView listed_name) {
  QString text;
  text.reserve(listed_name.size());
  for (qsizetype i = 0; i < listed_name.size(); ++i) {
    const QChar c = listed_name[i];
    const char16_t u = c.unicode();
    // A valid surrogate pair is copied whole; only a lone low surrogate in the raw-byte range is
    // read as a byte.
    if (c.isHighSurrogate() && i + 1 < listed_name.size() && listed_name[i + 1].isLowSurrogate()) {
      text += c;
      text += listed_name[++i];  // the pair is one character, never a raw byte
    } else if (u >= kRawByteBase + 0x80 && u <= kRawByteBase + 0xff) {
      AppendPercentEscape(text, static_cast<unsigned char>(u - kRawByteBase));
    } else if (u == u'%' || IsControlCharacter(u)) {
      // "%" gives "%25" and an escape character "%1B", one escape per UTF-8 byte.
      for (const char byte : QString(c).toUtf8())
        AppendPercentEscape(text, static_cast<unsigned char>(byte));
    } else {
      text += c;
    }
  }
  return text;
}

QByteArray FtpPathBytes(QStringView path_text) {
  QByteArray bytes;
  bytes.reserve(path_text.size());
  qsizetype plain_from = 0;
  const auto flush_plain = [&](qsizetype to) {
    bytes += path_text.sliced(plain_from, to - plain_from).toUtf8();
  };
  // An escape needs three characters, so the loop stops when fewer than three are left.
  for (qsizetype i = 0; i + 2 < path_text.size(); ++i) {
    const int byte = EscapedByte(path_text, i);
    if (byte < 0) continue;
    flush_plain(i);
    bytes += char(byte);
    // The two hex digits are skipped, and plain text starts again after them.
    i += 2;
    plain_from = i + 1;
  }
  // What follows the last escape, or the whole path when there is none, is sent as UTF-8.
  flush_plain(path_text.size());
  return bytes;
}

}  // namespace kelvane
