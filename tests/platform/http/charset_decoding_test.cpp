#include "platform/http/charset_decoding.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(DecodeDocument, FollowsTheDeclaredCharsetOrFallsBack) {
  const QByteArray latin1 = QStringLiteral(u"déjà").toLatin1();
  const QByteArray utf8 = QStringLiteral(u"déjà").toUtf8();
  const struct {
    const char* name;
    QByteArray body;
    QByteArray content_type;
  } cases[] = {
      {"header", latin1, "text/html; charset=\"ISO-8859-1\""},
      {"http-equiv meta",
       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">" + latin1,
       "text/html"},
      {"meta", "<meta charset='utf-8'>" + utf8, "text/html"},
      {"unknown label, valid UTF-8", utf8, "text/html; charset=x-no-such-charset"},
      {"unknown label, not UTF-8", latin1, "text/html; charset=x-no-such-charset"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8, ""},
      {"Latin-1 declared nowhere", latin1, "text/plain"},
  };
  for (const auto& c : cases) {
    const QString text = DecodeDocument(c.body, c.content_type);
    EXPECT_TRUE(text.endsWith(QStringLiteral(u"déjà"))) << c.name << ": " << text.toStdString();
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF))) << c.name;
    // Arrived byte by byte, characters split across pieces: the same text.
    QByteArrayList pieces;
    for (const char byte : c.body) pieces.append(QByteArray(1, byte));
    EXPECT_EQ(DecodeDocument(&pieces, c.content_type), text) << c.name;
    EXPECT_TRUE(pieces.isEmpty());
  }
}

TEST(DecodeDocument, AByteOrderMarkDecidesBeforeTheHeaderAndTheMetaTag) {
  const QString page = QStringLiteral(u"<meta charset='iso-8859-1'><a href='d\u00e9j\u00e0.gif'>");
  QByteArray utf16le("\xFF\xFE");
  QByteArray utf16be("\xFE\xFF");
  for (const QChar c : page) {
    utf16le += char(c.unicode() & 0xFF);
    utf16le += char(c.unicode() >> 8);
    utf16be += char(c.unicode() >> 8);
    utf16be += char(c.unicode() & 0xFF);
  }
  const struct {
    const char* name;
    QByteArray body;
    QByteArray content_type;
  } cases[] = {
      {"UTF-16LE, no charset", utf16le, "text/html"},
      {"UTF-16BE, no charset", utf16be, "text/html"},
      {"UTF-16LE, the header says Latin-1", utf16le, "text/html; charset=iso-8859-1"},
      {"UTF-8, the header and the meta tag say Latin-1", "\xEF\xBB\xBF" + page.toUtf8(),
       "text/html; charset=iso-8859-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeDocument(c.body, c.content_type), page) << c.name;
    QByteArrayList pieces;  // as a fetch hands them over, the mark split in two
    for (const char byte : c.body) pieces.append(QByteArray(1, byte));
    EXPECT_EQ(DecodeDocument(&pieces, c.content_type), page) << c.name << ", in pieces";
  }
  EXPECT_EQ(EncodingFromBom("\xFF"), std::nullopt);
  EXPECT_EQ(EncodingFromBom("<html>"), std::nullopt);
}

TEST(DecodeDocument, WindowsCharactersOfALatin1PageSurvive) {
  // Pages labelled Latin-1 use the Windows superset: 0x80 is the euro sign.
  EXPECT_EQ(DecodeDocument("\x80", "text/html; charset=iso-8859-1"), QStringLiteral(u"€"));
}

}  // namespace
}  // namespace kelvane
