#include <QString>
#include <gtest/gtest.h>

#include "core/harvest/url_toolkit.h"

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
      {kPage, "mailto:joe", "http://host/dir/sub/mailto:joe"},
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

}  // namespace
}  // namespace kelvane
