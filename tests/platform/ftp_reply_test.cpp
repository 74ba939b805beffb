// Reply framing, reply values and listing decoding of the FTP engine.
#include <gtest/gtest.h>

#include <vector>

#include "core/address/ftp_name_text.h"
#include "platform/ftp/ftp_reply_reader.h"
#include "platform/ftp/ftp_reply_values.h"
#include "platform/ftp/listing_decoder.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

// One framing case: the pieces fed in, and the replies the reader must produce from them.
struct ReplyCase {
  const char* name;
  std::vector<QByteArray> pieces;  // as they arrive on the control connection
  std::vector<int> codes;          // the complete replies, in order
  QString last_line;               // the final line of the last reply
};

// Cases include a bare line feed ending a line, a reply split at any byte, an incomplete line
// producing nothing, a multi-line reply ending only at its own code followed by a space, a line
// without a code giving code 0, and a byte past ASCII read as Latin-1.
TEST(FtpReplyReaderTest, FramesReplies) {
  const ReplyCase cases[] = {
      {"single", {"220 Ready.\r\n"}, {220}, "220 Ready."},
      {"bare line feed", {"220 Ready.\n"}, {220}, "220 Ready."},
      {"code alone", {"200\r\n"}, {200}, "200"},
      {"split anywhere", {"2", "20 Rea", "dy.\r", "\n"}, {220}, "220 Ready."},
      {"not yet complete", {"220 Ready."}, {}, ""},
      {"multi-line",
       {"230-Welcome\r\n230-more\r\n some text\r\n230 Logged in.\r\n"}, {230}, "230 Logged in."},
      // Inside a multi-line reply another code, or the same code with "-", is text.
      {"multi-line with code-like text",
       {"211-Features:\r\n 213 SIZE\r\n211-MDTM\r\n226 not the end\r\n211 End\r\n"},
       {211},
       "211 End"},
      {"several in one piece", {"150 Here.\r\n226 Done.\r\n"}, {150, 226}, "226 Done."},
      {"garbage", {"Hello\r\n"}, {0}, "Hello"},
      {"latin-1 text", {"550 caf\xe9\r\n"}, {550}, QString::fromUtf8("550 café")},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh reader per case, so no buffered bytes carry over between cases.
    FtpReplyReader reader;
    std::vector<int> codes;
    QString last_line;
    for (const QByteArray& piece : c.pieces) {
      reader.Append(piece);
      // Drains every complete reply after each piece, so "several in one piece" yields 150 and
      // then 226 from a single Append.
      while (std::optional<FtpReply> reply = reader.Next()) {
        codes.push_back(reply->code);
        last_line = reply->last_line;
      }
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(last_line, c.last_line);
  }
}

TEST(FtpReplyValuesTest, ReadsPassivePortsAndSizes) {
  // The EPSV delimiter may be any repeated character, as the '!' case shows; a port above 65535 or
  // a missing parenthesis gives nullopt.
  EXPECT_EQ(ParseEpsvPort("Entering Extended Passive Mode (|||6446|)"), 6446);
  EXPECT_EQ(ParseEpsvPort("Entering Extended Passive Mode (!!!6446!)"), 6446);
  EXPECT_EQ(ParseEpsvPort("Entering Extended Passive Mode (|||99999|)"), std::nullopt);
  EXPECT_EQ(ParseEpsvPort("Entering Extended Passive Mode"), std::nullopt);
  // A PASV port is p1 * 256 + p2, here 195 * 256 + 149 = 50069; the parentheses are optional, and
  // a component above 255 is rejected.
  EXPECT_EQ(ParsePasvPort("Entering Passive Mode (10,1,2,3,195,149)."), 195 * 256 + 149);
  EXPECT_EQ(ParsePasvPort("Entering Passive Mode 10,1,2,3,0,21"), 21);
  EXPECT_EQ(ParsePasvPort("Entering Passive Mode (10,1,2,3,256,1)"), std::nullopt);
  EXPECT_EQ(ParsePasvPort("Entering Passive Mode"), std::nullopt);
  // A SIZE reply that is not a number gives -1.
  EXPECT_EQ(ParseSizeReply("1073741824"), 1073741824LL);
  EXPECT_EQ(ParseSizeReply("unknown"), -1);
  // The size announced in a transfer's opening text may exceed 32 bits, as 5000000000 does; text
  // without "(N bytes)" gives -1.
  EXPECT_EQ(ParseAnnouncedSize("Opening BINARY mode data connection for x.zip (5000000000 bytes)."),
            5000000000LL);
  EXPECT_EQ(ParseAnnouncedSize("Opening BINARY mode data connection."), -1);
}

struct DecodeCase {
  const char* name;
  std::vector<QByteArray> pieces;
  QString text;  // all the text handed out, Finish included
};

// A line that is not UTF-8 keeps its bytes past ASCII as raw-byte characters.
TEST(ListingDecoderTest, DecodesEachLineAsUtf8OrKeepsItsBytes) {
  // Appended to a piece in the second case, so a UTF-8 line follows the non-UTF-8 one.
  const QByteArray e_acute = "\xc3\xa9";  // UTF-8
  // A UTF-8 sequence split between pieces is held until completed; validity is judged per line, so
  // a Latin-1 line does not spoil its neighbours; a lead byte that "!" shows can never complete
  // becomes a raw-byte character.
  const DecodeCase cases[] = {
      {"utf-8 character split between pieces",
       {"caf\xc3", "\xa9.txt\r\nb\n"},
       QString::fromUtf8("café.txt\r\nb\n")},
      {"latin-1 line beside utf-8 lines",
       {"\xc3\xa9t\xc3\xa9\n", "na\xefve\n" + e_acute + "\n"},
       QString::fromUtf8("été\nna") + RawByteChar(0xef) + QString::fromUtf8("ve\né\n")},
      {"lead byte at a piece's end that never completes", {"caf\xc3", "!\n"},
       QStringLiteral("caf") + RawByteChar(0xc3) + QStringLiteral("!\n")},
      {"last line without line feed", {"a\nb"}, "a\nb"},
      {"empty pieces", {"", "a\n", ""}, "a\n"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListingDecoder decoder;
    QString text;
    // Decode hands out only complete lines, so a trailing line without a line feed comes out of
    // Finish.
    for (const QByteArray& piece : c.pieces) text += decoder.Decode(piece);
    text += decoder.Finish();
    EXPECT_EQ(text, c.text);
  }
}

// "sec" is held until the line feed in the third piece arrives, and then leaves as "second\n";
// Finish has nothing left to return.
TEST(ListingDecoderTest, HandsOutCompleteLinesAsTheyArrive) {
  ListingDecoder decoder;
  EXPECT_EQ(decoder.Decode("first\nsec"), "first\n");
  EXPECT_EQ(decoder.Decode("ond"), "");
  EXPECT_EQ(decoder.Decode("\nthird\n"), "second\nthird\n");
  EXPECT_EQ(decoder.Finish(), "");
}

}  // namespace
}  // namespace kelvane
