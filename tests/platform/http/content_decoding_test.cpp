/*
 * Tests ContentDecoder, which undoes the content encoding it is built with and hands the decoded
 * bytes to a callback that may stop it. The Decode helper drives one decoder with the whole body
 * or one byte at a time, then calls Finish, and keeps the Error text once any step returns false.
 * Every table case runs both ways, so a result may not depend on how the body is split. The last
 * test checks that output is split into chunks of at most kChunkBytes, and that a callback
 * returning false ends the decoding without an error.
 */
#include "platform/http/content_decoding.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

const QByteArray kText = "<a href=\"b.gif\">b</a> <a href=\"b.gif\">b</a>";
const QByteArray kBrotli(
    "\x1b\x2a\x00\xf8\x8d\xd3\x05\xf5\x2b\x79\x9a\x35\x8f\x4f\x98\x98\x02\x79\xc9\x43\x14\x99"
    "\x27\x4b\x78\x26\x23\xdd\x5e\xd2\x3b\x13\x00",
    33);
// "<a href=\"b.gif\">b</a>" as two gzip members, cut after its eighth byte.
const QByteArray kTwoMembers(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\x49\x54\xc8\x28\x4a\x4d\xb3\x05\x00\x5c\x06"
    "\x8a\xd0\x08\x00\x00\x00\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x53\x4a\xd2\x4b\xcf\x4c"
    "\x53\xb2\x4b\xb2\xd1\x4f\xb4\x03\x00\x7c\x04\x61\xa8\x0d\x00\x00\x00",
    61);

struct Decoded {
  QByteArray bytes;
  QString error;
};

// Decodes the body whole, or a byte at a time.
Decoded Decode(const QByteArray& encoding, const QByteArray& body, bool bytewise) {
  ContentDecoder decoder(encoding);
  Decoded out;
  const auto take = [&out](const QByteArray& chunk) {
    out.bytes += chunk;
    return true;
  };
  // An encoding the decoder refuses at construction leaves ok false, so neither Decode nor Finish
  // runs and only Error is read.
  bool ok = decoder.IsValid();
  if (bytewise) {
    for (qsizetype i = 0; ok && i < body.size(); ++i) ok = decoder.Decode(body.mid(i, 1), take);
  } else if (ok) {
    ok = decoder.Decode(body, take);
  }
  if (ok) ok = decoder.Finish();
  if (!ok) out.error = decoder.Error();
  return out;
}

TEST(ContentDecoder, UndoesEachEncodingOrSaysWhyNot) {
  const struct {
    const char* name;
    QByteArray encoding;
    QByteArray body;
    QByteArray text;
    const char* error;
  } cases[] = {
      {"br", "br", kBrotli, kText, ""},
      {"br cut short", "br", kBrotli.left(20), {}, "its compressed body ends early"},
      {"br of bad bytes", "br", "\xff\xff\xff\xff", {}, "its compressed body cannot be decoded"},
      {"two gzip members", "gzip", kTwoMembers, "<a href=\"b.gif\">b</a>", ""},
      {"gzip, then bytes that are none", "GZIP", kTwoMembers + QByteArray("\0\0junk", 6), "<a href=\"b.gif\">b</a>",
       ""},
      {"none", "", "plain", "plain", ""},
      {"identity", "identity", "plain", "plain", ""},
      {"an encoding not asked for", "compress", "plain", {},
       "the server sent it in the encoding \"compress\", which was not asked for"},
  };
  for (const auto& c : cases) {
    for (const bool bytewise : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (bytewise ? ", a byte at a time" : ""));
      const Decoded decoded = Decode(c.encoding, c.body, bytewise);
      // An empty error text marks a case that must decode cleanly. For the others only the start
      // of Error is compared, so a detail appended after the reason does not matter. The "GZIP"
      // row shows the encoding name is matched regardless of case.
      if (*c.error == 0) {
        EXPECT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
        EXPECT_EQ(decoded.bytes, c.text);
      } else {
        EXPECT_TRUE(decoded.error.startsWith(QLatin1String(c.error))) << decoded.error.toStdString();
      }
    }
  }
}

// A body that decodes to far more than it came as is handed on in bounded
// chunks, and stops when the one who takes them says so.
TEST(ContentDecoder, ATakerThatStopsEndsTheDecodingWithoutAnError) {
  // Ten chunks' worth of zeros compresses to very little, so a single Decode call must split its
  // output into many chunks.
  const QByteArray zeros(ContentDecoder::kChunkBytes * 10, '\0');
  const QByteArray deflated = qCompress(zeros).mid(4);  // zlib-wrapped, Qt's size prefix dropped
  ContentDecoder inflater("deflate");
  int chunks = 0;
  const bool went_on = inflater.Decode(deflated, [&chunks](const QByteArray& chunk) {
    EXPECT_LE(chunk.size(), ContentDecoder::kChunkBytes);
    // Returns true for the first two chunks and false on the third, so chunks ends at 3 only if
    // the decoder stops at once when told.
    return ++chunks < 3;
  });
  EXPECT_FALSE(went_on);
  EXPECT_EQ(chunks, 3);
  EXPECT_TRUE(inflater.Error().isEmpty());
}

}  // namespace
}  // namespace kelvane
