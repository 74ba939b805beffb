#include <QString>
#include <gtest/gtest.h>

#include "core/address/url_toolkit.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

struct Case {
  const char* page;
  const char* reference;
  const char* expected;
};

void ExpectResolved(const Case& c) {
  EXPECT_EQ(ResolveUrl(QString::fromUtf8(c.reference), QString::fromUtf8(c.page)).toStdString(),
            c.expected)
      << c.reference << " on " << c.page;
}

constexpr const char* kPage = "http://host/dir/sub/page.html";

TEST(ResolveUrl, WorkedExamples) {
  const Case cases[] = {
      {kPage, "pic.gif", "http://host/dir/sub/pic.gif"},
      {kPage, "/img/a.gif", "http://host/img/a.gif"},
      {kPage, "/", "http://host"},
      {kPage, "../up.gif", "http://host/dir/up.gif"},
      {kPage, "../../x.gif", "http://host/x.gif"},
      {kPage, "./here.gif", "http://host/dir/sub/here.gif"},
      {kPage, "HTTP://other/a.zip", "HTTP://other/a.zip"},
      {kPage, "a//b.gif", ""},
      {kPage, "go%3a//x", "http://host/dir/sub/go://x"},
      {kPage, "mailto:joe", "mailto:joe"},
      {kPage, "http://a/b/mms://s/v", "mms://s/v"},
      {"http://host", "a.gif", "http://host/a.gif"},
      {"http://host", "/b.gif", "http://host/b.gif"},
      {"host/", "a.gif", ""},
      {"host/", "/b.gif", ""},
      {"file:///C:/dir/p.htm", "a.gif", "file:///C:/dir/a.gif"},
      {"file:///C:/dir/p.htm", "/b.gif", "file:///b.gif"},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

TEST(ResolveUrl, SecureAndProtocolRelativeReferences) {
  const Case cases[] = {
      {kPage, "https://h/x", "https://h/x"},
      {kPage, "HtTpS://h/x", "HtTpS://h/x"},
      {"https://host/dir/p.html", "/pic.gif", "https://host/pic.gif"},
      {"https://host/dir/p.html", "pic.gif", "https://host/dir/pic.gif"},
      {"https://host", "a.gif", "https://host/a.gif"},
      {"https://host", "/", "https://host"},
      {"https://host/dir/p.html", "a//b.gif", ""},
      {"https://host/p.html", "//cdn.example/a.gif", "https://cdn.example/a.gif"},
      {kPage, "//cdn.example/x/../a.gif", "http://cdn.example/a.gif"},
      {"host/", "//cdn.example/a.gif", ""},
      {kPage, "https://", ""},
      {kPage, "http://", ""},
      {kPage, "https://./a.gif", ""},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

TEST(ResolveUrl, DotsCountOnlyAsWholeSegments) {
  const Case cases[] = {
      {kPage, "../../../y.gif", "http://host/y.gif"},  // the top directory stays
      {"http://host/", "../c.gif", "http://host/c.gif"},
      {kPage, "file..txt", "http://host/dir/sub/file..txt"},
      {kPage, "a./b.gif", "http://host/dir/sub/a./b.gif"},
      {kPage, "..a/b.gif", "http://host/dir/sub/..a/b.gif"},
      {kPage, "x/..", "http://host/dir/sub/"},
      {kPage, "x/./y/../z.gif", "http://host/dir/sub/x/z.gif"},
      {kPage, "x.cgi?p=../a", "http://host/dir/sub/x.cgi?p=../a"},  // the query is no path
      {kPage, "http://h?p=/../a", "http://h?p=/../a"},
      {"ftp://host/pub/a/", "../b.zip", "ftp://host/pub/b.zip"},
      {"https://host/a/b/", "../../../../c.gif", "https://host/c.gif"},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

TEST(ResolveUrl, EmbeddedSchemesAndCharactersThatGrowInUpperCase) {
  const Case cases[] = {
      {kPage, "x/rtsp://s/v", "rtsp://s/v"},
      {kPage, "x/pnm://s/v", "pnm://s/v"},
      {"HTTPS://straße.example/dir/p.html", "/a.gif", "HTTPS://straße.example/a.gif"},
      {"https://ßß.example/dir/p.html", "ß.gif", "https://ßß.example/dir/ß.gif"},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

// An e-mail link names no place on the page's server.
TEST(ResolveUrl, AnEmailLinkStandsAsItIs) {
  const Case cases[] = {
      {kPage, "mailto:joe@example.org", "mailto:joe@example.org"},
      {kPage, "MailTo:Jo@x.org?subject=a.b", "MailTo:Jo@x.org?subject=a.b"},
      {"https://host/p.html", "MAILTO:x@y.org", "MAILTO:x@y.org"},
      {"file:///C:/dir/p.htm", "mailto:joe@example.org", "mailto:joe@example.org"},
      {kPage, "mail:joe@example.org", "http://host/dir/sub/mail:joe@example.org"},
      {kPage, "x/mailto:joe@example.org", "http://host/dir/sub/x/mailto:joe@example.org"},
  };
  for (const Case& c : cases) ExpectResolved(c);
}

// No control character reaches a row or a printed line raw.
TEST(ResolveUrl, ControlCharactersArePercentEncoded) {
  const struct {
    QString reference;
    const char* expected;
  } cases[] = {
      {QStringLiteral("nul") + QChar(0) + QStringLiteral("byte.gif"), "http://host/dir/sub/nul%00byte.gif"},
      {QStringLiteral("a\tb\x1b.gif"), "http://host/dir/sub/a%09b%1B.gif"},
      {QStringLiteral("del\x7f.gif"), "http://host/dir/sub/del%7F.gif"},
      {QStringLiteral(u"c1\u0085\u009f.gif"), "http://host/dir/sub/c1%C2%85%C2%9F.gif"},
      {QStringLiteral(u"kept\u00a0\u00e9.gif"), "http://host/dir/sub/kept\u00a0\u00e9.gif"},
      {QStringLiteral("mailto:a") + QChar(0) + QStringLiteral("@x.org"), "mailto:a%00@x.org"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveUrl(c.reference, QString::fromLatin1(kPage)), QString::fromUtf8(c.expected))
        << c.expected;
  }
  const QString plain = QString::fromLatin1("http://host/a.gif");
  EXPECT_TRUE(EscapeControlCharacters(plain).isSharedWith(plain));
}

}  // namespace
}  // namespace kelvane
