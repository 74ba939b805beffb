/*
 * Tests HttpResponseParser, an incremental reader of one HTTP/1.x response that takes raw bytes
 * and appends the body bytes to a buffer the caller owns. Read feeds a response in pieces of a
 * given size and stops at the first Feed that returns false. It then reports the connection's
 * close through FinishAtClose if asked, and collects Done, Error and LeavesConnectionReusable.
 * Most tables run each response both whole and split into small pieces, so status lines, header
 * lines, chunk-size lines and body bytes must be handled wherever they are cut. The tests cover
 * body framing, connection reuse, refused framing, early closes and header lookup.
 */
#include "platform/http/http_response_parser.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// ok starts true, so for an empty response, where no Feed call happens, the close is still passed
// to FinishAtClose.
struct Outcome {
  bool ok = true;  // no framing error
  bool done = false;
  QByteArray body;
  QString error;
  bool reusable = false;
};

// Feeds `response` whole or in pieces of `piece` bytes, then the close.
Outcome Read(const QByteArray& response, qsizetype piece, bool closed) {
  HttpResponseParser parser;
  Outcome out;
  for (qsizetype at = 0; at < response.size() && out.ok; at += piece)
    out.ok = parser.Feed(response.constData() + at, qMin(piece, response.size() - at), &out.body);
  // The close is reported only when feeding succeeded; after a framing error the parser's outcome
  // is already decided.
  if (out.ok && closed) out.ok = parser.FinishAtClose();
  out.done = parser.Done();
  out.error = parser.Error();
  out.reusable = parser.LeavesConnectionReusable();
  return out;
}

TEST(HttpResponseParser, ReadsBodiesByEveryFramingWholeOrByteByByte) {
  const struct {
    const char* name;
    QByteArray response;
    bool closed;
    QByteArray body;
  } cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloTRAILING", false, "hello"},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                  "5;ext=1\r\nhello\r\nA\r\n 012345678\r\n0\r\nX-Trailer: 1\r\n\r\n",
       false, "hello 012345678"},
      {"to the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", true, "until close"},
      {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, "ok"},
      {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"
                               "Content-Length: 2\r\n\r\nok", false, "ok"},
      {"no body", "HTTP/1.1 204 No Content\r\n\r\n", false, ""},
      {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nok", false, "ok"},
  };
  for (const auto& c : cases) {
    // The two sizes are the whole response and single bytes. Single bytes cut every CRLF pair,
    // chunk-size line and header in two.
    for (const qsizetype piece : {c.response.size(), qsizetype(1)}) {
      SCOPED_TRACE(std::string(c.name) + (piece == 1 ? " byte by byte" : " whole"));
      const Outcome out = Read(c.response, piece, c.closed);
      EXPECT_TRUE(out.ok) << out.error.toStdString();
      EXPECT_TRUE(out.done);
      // In the "length" case the bytes after the five announced ones stay out of the body. The
      // chunk extension and the trailer in the chunked case add nothing to it either.
      EXPECT_EQ(out.body, c.body);
    }
  }
}

// Only an answer that ended by its own framing, with nothing after it, on a
// connection the server keeps open, leaves that connection for another request.
TEST(HttpResponseParser, TellsWhetherTheConnectionCarriesAnotherRequest) {
  const struct {
    const char* name;
    QByteArray response;
    bool reusable;
  } cases[] = {
      {"1.1 with a length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true},
      {"1.1 chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
       true},
      {"1.1 no body", "HTTP/1.1 204 No Content\r\n\r\n", true},
      {"1.1 close", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", false},
      {"1.1 close in a list", "HTTP/1.1 200 OK\r\nConnection: Keep-Alive, Close\r\n"
                              "Content-Length: 2\r\n\r\nok", false},
      {"1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false},
      {"1.0 keep-alive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok",
       true},
      {"bytes after the body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 200", false},
      {"body short", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nok", false},
      {"body to the close", "HTTP/1.1 200 OK\r\n\r\nok", false},
      {"an unknown version", "HTTP/2.0 200 OK\r\nContent-Length: 2\r\n\r\nok", false},
  };
  for (const auto& c : cases) {
    for (const qsizetype piece : {c.response.size(), qsizetype(1)}) {
      SCOPED_TRACE(std::string(c.name) + (piece == 1 ? " byte by byte" : " whole"));
      // No close is ever reported here, so reuse is judged from the framing alone. "body short"
      // never completes, and so is never reusable.
      EXPECT_EQ(Read(c.response, piece, false).reusable, c.reusable);
    }
  }
}

TEST(HttpResponseParser, RefusesFramingThatCannotBeTrusted) {
  const QByteArray ok = "HTTP/1.1 200 OK\r\n";
  const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const struct {
    QByteArray response;
    const char* error;
  } cases[] = {
      {chunked + "5\r\nhello\r\nZZZ\r\nworld\r\n0\r\n\r\n", "invalid chunk size \"ZZZ\""},
      {chunked + "ffffffffffffffff\r\nxx", "invalid chunk size \"ffffffffffffffff\""},
      {chunked + "\r\n", "invalid chunk size \"\""},
      {chunked + "3\r\nhello\r\n0\r\n\r\n", "a chunk runs past its announced size"},
      {chunked + QByteArray(5000, '1'), "a chunk size line is malformed"},
      {ok + "Content-Length: 99999999999999999999\r\n\r\nxx",
       "invalid Content-Length \"99999999999999999999\""},
      {ok + "Content-Length: -5\r\n\r\nxx", "invalid Content-Length \"-5\""},
      {ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nxx", "invalid Content-Length \"6\""},
      {ok + "Content-Length: 0x10\r\n\r\nxx", "invalid Content-Length \"0x10\""},
      {ok + "Transfer-Encoding: gzip, chunked\r\n\r\n", "unsupported transfer coding"},
      {ok + "X-Filler: " + QByteArray(70000, 'a') + "\r\n\r\n",
       "the response header is larger than 64 KiB"},
      {ok + "X-Filler: " + QByteArray(70000, 'a'), "the response header is larger than 64 KiB"},
      {"SSH-2.0-OpenSSH\r\n\r\n", "the server's answer is not HTTP"},
      {ok + "no colon here\r\n\r\n", "the response header is malformed"},
  };
  for (const auto& c : cases) {
    // Pieces of 7 bytes spread the oversized header and the long chunk-size line over many Feed
    // calls, so the size limits must hold across calls and not only within one.
    for (const qsizetype piece : {c.response.size(), qsizetype(7)}) {
      SCOPED_TRACE(c.response.left(60).toStdString());
      const Outcome out = Read(c.response, piece, true);
      EXPECT_FALSE(out.ok);
      // Done stays false after any refusal, so a caller never sees a refused response as complete.
      EXPECT_FALSE(out.done);
      EXPECT_TRUE(out.error.startsWith(QLatin1String(c.error))) << out.error.toStdString();
    }
  }
}

TEST(HttpResponseParser, AConnectionClosedEarlyIsNoCompleteBody) {
  const struct {
    QByteArray response;
    const char* error;
  } cases[] = {
      {"", "the server closed the connection without an answer"},
      {"HTTP/1.1 200 OK\r\nContent-", "the server closed the connection inside the header"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc",
       "the server closed the connection 7 bytes before the end"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
       "the server closed the connection before the last chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response.toStdString());
    // A piece size of 0 would never advance the loop in Read; qMax keeps it at least 1 even for
    // the empty response, where no Feed call happens.
    const Outcome out = Read(c.response, qMax<qsizetype>(1, c.response.size()), true);
    EXPECT_FALSE(out.ok);
    // Unlike the refusals above, here the whole error text is compared: the Content-Length case
    // reports 10 - 3 = 7 missing bytes.
    EXPECT_EQ(out.error, QLatin1String(c.error));
  }
}

TEST(HttpResponseParser, GivesStatusAndTheLastValueOfAHeader) {
  HttpResponseParser parser;
  QByteArray body;
  const QByteArray head = "HTTP/1.1 404 Not Found\r\nX-A: 1\r\nx-a: 2\r\nContent-Length: 0\r\n\r\n";
  ASSERT_TRUE(parser.Feed(head.constData(), head.size(), &body));
  EXPECT_EQ(parser.Status(), 404);
  EXPECT_EQ(parser.Reason(), "Not Found");
  // The two lines differ only in case and count as one header; the later value, "2", is the one
  // returned.
  EXPECT_EQ(parser.Header("X-A"), "2");
  EXPECT_EQ(parser.ContentLength(), 0);
  // Content-Length 0 ends the response with its header, so Done is already true with no body bytes
  // fed.
  EXPECT_TRUE(parser.Done());
}

}  // namespace
}  // namespace kelvane
