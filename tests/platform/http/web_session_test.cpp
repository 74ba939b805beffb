#include "platform/http/web_session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"
#include "support/fetch_text.h"
#include "support/http_test_server.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::FetchText;
using testing::FetchToFile;
using testing::HttpTestServer;

// The size check's view of one GET: the announced total, or the failure.
struct SizeAnswer {
  bool ended = false;
  bool failed = false;
  qint64 total = -1;
  QString reason;
};

SizeAnswer AskSize(NetworkHttpClient& client, const QUrl& url) {
  SizeAnswer answer;
  QObject::connect(&client, &HttpClient::DataEvent, &client, [&answer](const HttpData& data) {
    if (data.state == HttpData::kBegins) answer.total = data.total;
    if (data.state == HttpData::kFailed) {
      answer.failed = true;
      answer.reason = data.reason;
    }
    if (data.state == HttpData::kEnded || data.state == HttpData::kFailed) answer.ended = true;
  });
  client.StartGet(url);
  kelvane::testing::WaitFor([&answer] { return answer.ended; }, "the size check's answer", 20000);
  client.disconnect(&client);
  return answer;
}

// A site behind a login, one server per test so that its log holds only the test's requests.
class WebSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    ASSERT_TRUE(dir_.isValid());
    session_.SetUserAgent("TestBrowser/1.0 (like the window's)");
    session_.SetReferringPage([this] { return page_; });
    page_fetch_.SetSession(&session_, /*with_referer=*/false);
    retrieval_.SetSession(&session_, /*with_referer=*/true);
    size_check_.SetSession(&session_);
  }

  // The request lines the server logged ("PATH cookie=… referer=… agent=…").
  QStringList Sent() {
    NetworkTransferControl plain;
    return FetchText(plain, server_.Url("/sent")).split(u'\n', Qt::SkipEmptyParts);
  }
  bool Retrieve(const QString& path) {
    return FetchToFile(retrieval_, server_.Url(path), dir_.filePath(path.section(u'/', -1)));
  }

  HttpTestServer server_;
  QTemporaryDir dir_;
  QString page_;
  WebSession session_;
  NetworkTransferControl page_fetch_;
  NetworkTransferControl retrieval_;
  NetworkHttpClient size_check_;
};

TEST_F(WebSessionTest, TheLoginCookieOpensTheGalleryToThePageFetchTheRetrievalAndTheSizeCheck) {
  const QString gallery = server_.Url("/gallery").toString();
  page_ = gallery;
  // The server's gate holds: without the login, nothing of the gallery comes.
  EXPECT_FALSE(Retrieve("/gated/a.png"));
  EXPECT_EQ(retrieval_.LastError(), QStringLiteral("HTTP 403 Forbidden"));

  EXPECT_FALSE(FetchText(page_fetch_, server_.Url("/login")).isEmpty());
  ASSERT_EQ(session_.Cookies().AllCookies().size(), 1);
  EXPECT_TRUE(FetchText(page_fetch_, server_.Url("/gallery")).contains("/referred/c.png"));
  for (const char* path : {"/gated/a.png", "/gated/b.png", "/referred/c.png"}) {
    EXPECT_TRUE(Retrieve(QString::fromLatin1(path))) << path << " "
                                                    << retrieval_.LastError().toStdString();
    const SizeAnswer size = AskSize(size_check_, server_.Url(QString::fromLatin1(path)));
    EXPECT_FALSE(size.failed) << path << " " << size.reason.toStdString();
    EXPECT_GT(size.total, 0) << path;
  }

  const QString agent = QStringLiteral(" agent=TestBrowser/1.0 (like the window's)");
  const QString with_page = " cookie=session=letmein referer=" + gallery + agent;
  const QStringList expected = {
      "/gated/a.png cookie=- referer=" + gallery + agent,
      "/login cookie=- referer=-" + agent,
      "/gallery cookie=session=letmein referer=-" + agent,
      "/gated/a.png" + with_page, "/gated/a.png" + with_page,
      "/gated/b.png" + with_page, "/gated/b.png" + with_page,
      "/referred/c.png" + with_page, "/referred/c.png" + with_page,
  };
  EXPECT_EQ(Sent(), expected);
}

TEST_F(WebSessionTest, AnImageHostThatWantsTheGalleryAsRefererRefusesEveryOtherPage) {
  ASSERT_FALSE(FetchText(page_fetch_, server_.Url("/login")).isEmpty());
  page_ = server_.Url("/elsewhere").toString();
  EXPECT_FALSE(Retrieve("/referred/c.png"));
  EXPECT_EQ(AskSize(size_check_, server_.Url("/referred/c.png")).reason,
            QStringLiteral("HTTP 403 Forbidden"));
  page_ = server_.Url("/gallery").toString();
  EXPECT_TRUE(Retrieve("/referred/c.png")) << retrieval_.LastError().toStdString();
}

TEST(WebSessionReferer, NamesOnlyAWebPageAndNeverLeaksALoginOrASecurePage) {
  const struct {
    const char* page;
    const char* target;
    const char* referer;
  } cases[] = {
      {"http://h.test/gallery", "http://img.test/a.png", "http://h.test/gallery"},
      {"http://user:secret@h.test/g?x=1#top", "http://h.test/a.png", "http://h.test/g?x=1"},
      {"https://h.test/g", "https://img.test/a.png", "https://h.test/g"},
      {"https://h.test/g", "http://img.test/a.png", ""},
      {"HTTPS://h.test/g", "http://img.test/a.png", ""},
      {"http://h.test/g", "https://img.test/a.png", "http://h.test/g"},
      {"ftp://h.test/pub/", "http://h.test/a.png", ""},
      {"file:///home/u/page.html", "http://h.test/a.png", ""},
      {"", "http://h.test/a.png", ""},
  };
  for (const auto& c : cases) {
    WebSession session;
    const QString page = QString::fromLatin1(c.page);
    session.SetReferringPage([page] { return page; });
    EXPECT_EQ(session.RefererFor(QUrl(QString::fromLatin1(c.target))), QByteArray(c.referer))
        << c.page << " -> " << c.target;
  }
}

TEST(WebSessionCookies, SendOnlyWhatTheAddressMayHaveAndNeverBreakTheHeader) {
  WebSession session;
  CookieJar& jar = session.Cookies();
  const QUrl site(QStringLiteral("http://www.site.co.uk/dir/page"));
  jar.TakeSetCookies(site, {"a=1; Path=/", "b=2; Path=/dir; Domain=site.co.uk",
                            "other=3; Domain=elsewhere.test", "s=4; Secure; Path=/",
                            "suffix=5; Domain=co.uk"});
  const struct {
    const char* url;
    const char* header;
  } cases[] = {
      {"http://www.site.co.uk/dir/x", "b=2; a=1"},
      {"http://www.site.co.uk/", "a=1"},
      {"https://www.site.co.uk/", "a=1; s=4"},
      {"http://img.site.co.uk/dir/y", "b=2"},
      {"http://elsewhere.test/", ""},
  };
  for (const auto& c : cases) {
    const QUrl url(QString::fromLatin1(c.url));
    EXPECT_EQ(jar.CookieHeader(url), QByteArray(c.header)) << c.url;
  }

  QNetworkCookie broken("evil", "x\r\nX-Injected: 1");
  broken.setDomain(QStringLiteral("www.site.co.uk"));
  broken.setPath(QStringLiteral("/"));
  jar.Put(broken);
  EXPECT_FALSE(session.RequestHeaderLines(QUrl(QStringLiteral("http://www.site.co.uk/")), false)
                   .contains("Injected"));

  // An expiry in the past ends the cookie.
  jar.TakeSetCookies(site, {"a=gone; Path=/; Max-Age=0"});
  EXPECT_EQ(jar.CookieHeader(QUrl(QStringLiteral("http://www.site.co.uk/"))), QByteArray());
}

TEST(WebSessionCookies, AnnounceEachChangeOnceSoThatTwoMirroredStoresStopEchoing) {
  CookieJar jar;
  int added = 0;
  int removed = 0;
  QObject::connect(&jar, &CookieJar::CookieAdded, [&added] { ++added; });
  QObject::connect(&jar, &CookieJar::CookieRemoved, [&removed] { ++removed; });
  QNetworkCookie cookie("session", "letmein");
  cookie.setDomain(QStringLiteral("127.0.0.1"));
  cookie.setPath(QStringLiteral("/"));
  jar.Put(cookie);
  jar.Put(cookie);  // the echo from the other store
  EXPECT_EQ(added, 1);
  cookie.setValue("changed");
  jar.Put(cookie);  // a new value replaces the old one without a removal
  EXPECT_EQ(added, 2);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(jar.AllCookies().size(), 1);
  jar.Remove(cookie);
  jar.Remove(cookie);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(jar.AllCookies().isEmpty());
}

}  // namespace
}  // namespace kelvane
