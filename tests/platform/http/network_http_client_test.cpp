/*
 * Tests NetworkHttpClient, which runs one GET at a time and reports it through two signals.
 * DataEvent carries a state (begins, arrived, ended or failed), the announced total and byte
 * counts; StateChanged is read through StateText. Record attaches both signals to a Recording,
 * which keeps each run of equal data states once, the total announced at the begin, whether every
 * later event repeats it, the summed byte counts and every state text. The fixture shares one test
 * server across the suite and treats a request as finished once the last state text is
 * kDisconnected. Cases cover plain, chunked, redirected, failed, cancelled, replaced, proxied and
 * TLS requests.
 */
#include "platform/http/network_http_client.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::HttpTestProxy;
using testing::HttpTestServer;
using testing::WaitFor;

// What a size request sees of one GET: the data events and the state texts.
struct Recording {
  // Consecutive events with the same state are stored once, so any number of arrivals shows as a
  // single kArrived.
  std::vector<int> states;
  qint64 total = 0;
  qint64 transferred = 0;
  // Becomes false as soon as any event carries a total other than the one set by the latest
  // kBegins.
  bool totals_agree = true;
  std::vector<QString> state_texts;

  bool Ended() const {
    // The emptiness check keeps back() from being called on an empty list before any StateChanged
    // has arrived.
    return !state_texts.empty() && state_texts.back() == HttpClient::kDisconnected;
  }
};

void Record(HttpClient& client, Recording* recording) {
  // Both connections use the client as context, so they end with it; recording_ is declared before
  // client_ in the fixture and is therefore destroyed after it.
  QObject::connect(&client, &HttpClient::DataEvent, &client, [recording](const HttpData& data) {
    if (data.state == HttpData::kBegins) recording->total = data.total;
    if (data.total != recording->total) recording->totals_agree = false;
    if (recording->states.empty() || recording->states.back() != data.state) {
      recording->states.push_back(data.state);
    }
    recording->transferred += data.transferred;
  });
  QObject::connect(&client, &HttpClient::StateChanged, &client, [&client, recording] {
    recording->state_texts.push_back(client.StateText());
  });
}

class HttpClientTest : public ::testing::Test {
 protected:
  // A start failure is kept in start_error_ and asserted in each test's SetUp, so every test
  // reports it.
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    QString error;
    if (!server_->Start(&error)) start_error_ = error;
    server_->WriteFile("a.gif", QByteArray(13824, 'g'));
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString();
    // gtest builds a new fixture, and so a new client, for each test, so the recorder is connected
    // again every time.
    Record(client_, &recording_);
  }

  // Runs one GET to its end, as the size check does.
  void Get(const QUrl& url) {
    client_.StartGet(url);
    EXPECT_FALSE(client_.IsIdle());
    ASSERT_TRUE(WaitFor([this] { return recording_.Ended(); }));
    EXPECT_TRUE(client_.IsIdle());
    // Every GET, whether it finished, failed or was cancelled, leaves the protocol state back at
    // kBase.
    EXPECT_EQ(client_.ProtocolStateText(), HttpClient::kBase);
  }

  static HttpTestServer* server_;
  static QString start_error_;
  Recording recording_;
  NetworkHttpClient client_;
};

HttpTestServer* HttpClientTest::server_ = nullptr;
QString HttpClientTest::start_error_;

TEST_F(HttpClientTest, IsIdleBeforeAnyRequest) {
  EXPECT_EQ(client_.StateText(), QStringLiteral("Disconnected"));
  EXPECT_EQ(client_.ProtocolStateText(), QStringLiteral("Base"));
}

TEST_F(HttpClientTest, DataEventsBeginArriveAndEnd) {
  const struct {
    const char* path;
    qint64 total;  // announced
    qint64 size;
  } cases[] = {
      {"/a.gif", 13824, 13824},
      {"/large/2000000", 2000000, 2000000},
      {"/chunked/300000", 0, 300000},  // no length: the counts add up to the size
      {"/redirect/2/a.gif", 13824, 13824},
      {"/large/0", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The client stays the same across paths, so the recording is reset to keep each path's states
    // and counts separate.
    recording_ = Recording();
    Get(server_->Url(c.path));
    // An empty body yields no arrival event, so /large/0 expects only begin and end.
    const std::vector<int> expected =
        c.size > 0 ? std::vector<int>{HttpData::kBegins, HttpData::kArrived, HttpData::kEnded}
                   : std::vector<int>{HttpData::kBegins, HttpData::kEnded};
    EXPECT_EQ(recording_.states, expected);
    EXPECT_EQ(recording_.total, c.total);
    EXPECT_TRUE(recording_.totals_agree);
    EXPECT_EQ(recording_.transferred, c.size);
  }
}

TEST_F(HttpClientTest, AFailedRequestCountsNothingAndEndsDisconnected) {
  // Error statuses, a port with no listener and an unsupported scheme must all end in kFailed with
  // nothing counted, so an error page's body never counts as the document.
  const QString cases[] = {
      server_->Url("/status/404").toString(), server_->Url("/status/500").toString(),
      QStringLiteral("http://127.0.0.1:%1/a.gif").arg(testing::UnusedPort()),
      QStringLiteral("ftp://127.0.0.1/a.gif"),  // not a scheme this client speaks
  };
  for (const QString& address : cases) {
    SCOPED_TRACE(address.toStdString());
    recording_ = Recording();
    Get(QUrl(address));
    EXPECT_EQ(recording_.transferred, 0);
    ASSERT_FALSE(recording_.states.empty());
    EXPECT_EQ(recording_.states.back(), HttpData::kFailed);
  }
}

TEST_F(HttpClientTest, CancelOnceTheSizeIsKnownEndsTheRequestAtOnce) {
  // The size check's way: the announced total is all it needs.
  QObject::connect(&client_, &HttpClient::DataEvent, &client_, [this](const HttpData& data) {
    // The IsIdle check means only the first qualifying event cancels; once cancelled the client is
    // idle, so any later event leaves it alone.
    if (data.state == HttpData::kArrived && data.total != 0 && !client_.IsIdle()) {
      client_.Cancel();
      EXPECT_TRUE(client_.IsIdle());
    }
  });
  Get(server_->Url("/slow/100000000"));
  EXPECT_EQ(recording_.total, 100000000);
  // No kEnded follows the cancel: the states stop at the arrival that triggered it, yet the state
  // text still ends at kDisconnected.
  EXPECT_EQ(recording_.states, (std::vector<int>{HttpData::kBegins, HttpData::kArrived}));
  EXPECT_EQ(recording_.state_texts.back(), HttpClient::kDisconnected);

  // Reusable at once, and nothing of the cancelled request arrives later.
  recording_ = Recording();
  // Exactly 13824 bytes in a fresh recording shows that no bytes of the cancelled 100000000-byte
  // transfer were counted afterwards.
  Get(server_->Url("/a.gif"));
  EXPECT_EQ(recording_.transferred, 13824);
}

TEST_F(HttpClientTest, TheAnnouncedSizeComesWithTheHeadersWithoutWaitingForTheBody) {
  // The server announces the length and withholds the body; the 302s on the
  // way announce a length of their own that is not the document's.
  QObject::connect(&client_, &HttpClient::DataEvent, &client_, [this](const HttpData& data) {
    if (data.state == HttpData::kBegins && data.total != 0) client_.Cancel();
  });
  for (const char* path : {"/stalled/5000", "/redirect/2/stalled/5000"}) {
    SCOPED_TRACE(path);
    recording_ = Recording();
    Get(server_->Url(path));
    EXPECT_EQ(recording_.total, 5000);
    // Cancelling on the begin event leaves only kBegins and no bytes, which shows that the total
    // came with the headers and not with any body data.
    EXPECT_EQ(recording_.states, std::vector<int>{HttpData::kBegins});
    EXPECT_EQ(recording_.transferred, 0);
  }
}

TEST_F(HttpClientTest, CancelEndsAWaitOnASilentServer) {
  // The silent server never answers, so only this timed cancel lets Get see the end.
  QTimer::singleShot(200, &client_, [this] { client_.Cancel(); });
  Get(server_->Url("/silent"));
  EXPECT_EQ(recording_.transferred, 0);
}

TEST_F(HttpClientTest, ANewRequestReplacesAnOpenOneWithoutEndingInBetween) {
  client_.StartGet(server_->Url("/silent"));
  // Get starts a second request while the first one still waits. A single kDisconnected text
  // across both requests shows the first was replaced without an end of its own.
  Get(server_->Url("/a.gif"));
  EXPECT_EQ(recording_.transferred, 13824);
  const auto& texts = recording_.state_texts;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), HttpClient::kDisconnected), 1);
}

TEST_F(HttpClientTest, GoesThroughTheProxyOnlyWhileItIsOn) {
  HttpTestProxy proxy;
  QString error;
  ASSERT_TRUE(proxy.Start(&error)) << error.toStdString();

  client_.SetProxy(true, QStringLiteral("127.0.0.1"), proxy.Port());
  for (const char* path : {"/a.gif", "/chunked/50000"}) {
    recording_ = Recording();
    Get(server_->Url(path));
    EXPECT_TRUE(proxy.Forwarded(QString::fromLatin1(path))) << path;
  }
  // recording_ is reset on each pass, so this count belongs to the last GET only, the chunked
  // 50000 bytes.
  EXPECT_EQ(recording_.transferred, 50000);

  client_.SetProxy(false, QStringLiteral("127.0.0.1"), proxy.Port());
  recording_ = Recording();
  Get(server_->Url("/large/1234"));
  EXPECT_EQ(recording_.transferred, 1234);
  // With the proxy turned off, the same client reaches the server directly, and the proxy must not
  // have forwarded this path.
  EXPECT_FALSE(proxy.Forwarded(QStringLiteral("/large/1234"), 300));
}

TEST(HttpClientTls, ReadsFromAnHttpsServerItTrusts) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartTls(&error)) << error.toStdString();
  NetworkHttpClient client;
  // Adds the test server's own certificates to what this client trusts, before the request starts.
  client.SetExtraCaCertificates(server.Certificates());
  Recording recording;
  Record(client, &recording);
  client.StartGet(server.Url("/large/5000"));
  ASSERT_TRUE(WaitFor([&] { return recording.Ended(); }));
  EXPECT_EQ(recording.total, 5000);
  EXPECT_EQ(recording.transferred, 5000);
}

}  // namespace
}  // namespace kelvane
