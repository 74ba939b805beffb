#include "core/address/ftp_name_text.h"

namespace kelvane {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

void AppendEscape(QString& text, unsigned char byte) {
  text += u'%';
  text += QLatin1Char(kHexDigits[byte >> 4]);
  text += QLatin1Char(kHexDigits[byte & 0xf]);
}

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

QString FtpNameText(QStringView listed_name) {
  QString text;
  text.reserve(listed_name.size());
  for (qsizetype i = 0; i < listed_name.size(); ++i) {
    const QChar c = listed_name[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < listed_name.size() && listed_name[i + 1].isLowSurrogate()) {
      text += c;
      text += listed_name[++i];  // the pair is one character, never a raw byte
    } else if (u >= kRawByteBase + 0x80 && u <= kRawByteBase + 0xff) {
      AppendEscape(text, static_cast<unsigned char>(u - kRawByteBase));
    } else if (u == u'%' || IsControl(u)) {
      for (const char byte : QString(c).toUtf8())
        AppendEscape(text, static_cast<unsigned char>(byte));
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
  for (qsizetype i = 0; i + 2 < path_text.size(); ++i) {
    if (path_text[i] != u'%') continue;
    const int high = HexValue(path_text[i + 1]);
    const int low = HexValue(path_text[i + 2]);
    if (high < 0 || low < 0) continue;
    flush_plain(i);
    bytes += char(high * 16 + low);
    i += 2;
    plain_from = i + 1;
  }
  flush_plain(path_text.size());
  return bytes;
}

}  // namespace kelvane
