#include "core/address/ftp_name_text.h"

#include <gtest/gtest.h>

#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

// A listed name as the listing decoder hands it over: bytes that are not
// UTF-8 held as raw-byte characters.
QString Listed(const QByteArray& bytes, bool utf8) {
  if (utf8) return QString::fromUtf8(bytes);
  QString text;
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    text += b < 0x80 ? QChar(b) : RawByteChar(b);
  }
  return text;
}

// Each name is written as address text and sent back as the bytes the server gave.
TEST(FtpNameText, WritesTheServersBytesAsTextAndBack) {
  const struct {
    QByteArray bytes;
    bool utf8;  // the listing line was UTF-8
    const char* text;
  } cases[] = {
      {"plain name.zip", true, "plain name.zip"},
      {"\xC3\xBCnic\xC3\xB6""de.zip", true, "ünicöde.zip"},
      {"caf\xE9.pdf", false, "caf%E9.pdf"},
      {"per%cent.zip", true, "per%25cent.zip"},
      {"%41.zip", true, "%2541.zip"},
      {"tab\tname.zip", true, "tab%09name.zip"},
      {"esc\x1b]0;TITLE\x07\x1b[31mRED.pdf", true, "esc%1B]0;TITLE%07%1B[31mRED.pdf"},
      {"c1\xC2\x9B.zip", true, "c1%C2%9B.zip"},
      {"del\x7f.zip", true, "del%7F.zip"},
      {"hash#what?.zip", true, "hash#what?.zip"},
      {"\xF0\x90\x82\x80.zip", true, "\xF0\x90\x82\x80.zip"},  // its low surrogate is DC80
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = FtpNameText(Listed(c.bytes, c.utf8));
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(FtpPathBytes(text), c.bytes);
  }
}

// An address typed by hand: "%HH" is a byte, a "%" without two hex digits is itself.
TEST(FtpNameText, TypedPathsSendTheirEscapesAsBytes) {
  const std::pair<const char*, QByteArray> cases[] = {
      {"/pub/na%20me.zip", "/pub/na me.zip"},
      {"/pub/100%.zip", "/pub/100%.zip"},
      {"/pub/a%2", "/pub/a%2"},
      {"/pub/%zz%E9", "/pub/%zz\xE9"},
      {"/pub/ü", "/pub/\xC3\xBC"},
      {"/pub/cr%0D%0ALIST", "/pub/cr\r\nLIST"},
  };
  for (const auto& [text, bytes] : cases)
    EXPECT_EQ(FtpPathBytes(QString::fromUtf8(text)), bytes) << text;
}

}  // namespace
}  // namespace kelvane
