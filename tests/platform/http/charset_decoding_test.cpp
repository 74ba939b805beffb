#include "core/text/page_encoding.h"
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

// Labels are read as browsers read them: a page labelled with a smaller
// encoding is written in the larger one, and what no decoder reads is U+FFFD.
TEST(DecodeDocument, EncodingLabelsAsBrowsersReadThem) {
  const struct {
    const char* label;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"gb2312", "\x81\x40\xba\xa3", QStringLiteral(u"丂海")},  // a GBK character
      {"GBK", "\x81\x40\xba\xa3", QStringLiteral(u"丂海")},
      {"x-gbk", "\x81\x40", QStringLiteral(u"丂")},
      {"chinese", "\x81\x40", QStringLiteral(u"丂")},
      {"gb2312", "\xba\xa3\xff", QStringLiteral(u"海\uFFFD")},
      {"iso-8859-1", "\x93q\x94", QStringLiteral(u"“q”")},
      {"latin1", "\x93q\x94", QStringLiteral(u"“q”")},
      {"ascii", "\x93q\x94", QStringLiteral(u"“q”")},
      {"us-ascii", "\x93q\x94", QStringLiteral(u"“q”")},
      {"euc-kr", "\x81\x41\xb0\xa1", QStringLiteral(u"갂가")},  // a windows-949 character
      {"ks_c_5601-1987", "\x81\x41\xb0\xa1", QStringLiteral(u"갂가")},
      {"euc-kr", "\xb0\xa1\xc9", QStringLiteral(u"가\uFFFD")},  // cut short at the end
      {"euc-kr", "\xff\xc9\xa1", QStringLiteral(u"\uFFFD\uFFFD")},  // no private-use characters
      {"shift_jis", "\x82\xa0\x87\x40", QStringLiteral(u"あ①")},  // a windows-31j character
      {"sjis", "\x82\xa0\x87\x40", QStringLiteral(u"あ①")},
      {"shift_jis", "\x82\xa0\xa0", QStringLiteral(u"あ\uFFFD")},  // never U+001A
      {"utf-8", "a\xff", QStringLiteral(u"a\uFFFD")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QByteArray header = QByteArray("text/html; charset=") + c.label;
    EXPECT_EQ(DecodeDocument(c.bytes, header), c.text);
    // Declared by the meta tag instead, the same text follows the tag.
    const QByteArray tag = QByteArray("<meta charset=\"") + c.label + "\">";
    EXPECT_EQ(DecodeDocument(tag + c.bytes, "text/html"), QString::fromLatin1(tag) + c.text);
    // In pieces of a byte, characters split between them.
    QByteArrayList pieces;
    for (const char byte : c.bytes) pieces.append(QByteArray(1, byte));
    EXPECT_EQ(DecodeDocument(&pieces, header), c.text);
  }
}

TEST(DecodeDocument, AMetaTagCountsWithinTheFirstKilobyteAndNeverMeansUtf16) {
  const QByteArray sjis = "\x82\xa0";  // "あ", not valid UTF-8
  const QByteArray tag = "<meta charset=\"shift_jis\">";
  EXPECT_TRUE(DecodeDocument(QByteArray(1024 - tag.size(), ' ') + tag + sjis, "text/html")
                  .endsWith(QStringLiteral(u"あ")));
  // A tag that starts past the first kilobyte's end is not seen: Latin-1, as
  // the bytes are not UTF-8.
  EXPECT_TRUE(DecodeDocument(QByteArray(1020, ' ') + tag + sjis, "text/html")
                  .endsWith(QStringLiteral(u"\u0082\u00a0")));
  // Encodings no browser decodes a page in name nothing: UTF-8, as the bytes are.
  for (const char* label : {"utf-7", "UTF-32LE", "cesu-8"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(DecodeDocument("d\xc3\xa9j\xc3\xa0", QByteArray("text/html; charset=") + label),
              QStringLiteral(u"déjà"));
  }
  // The tag was read as ASCII, so it cannot be UTF-16.
  for (const char* label : {"utf-16", "UTF-16LE", "utf-16be"}) {
    SCOPED_TRACE(label);
    const QByteArray page = QByteArray("<meta charset=\"") + label + "\">d\xc3\xa9j\xc3\xa0";
    EXPECT_TRUE(DecodeDocument(page, "text/html").endsWith(QStringLiteral(u"déjà")));
  }
}

}  // namespace
}  // namespace kelvane
