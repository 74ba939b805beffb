/*
 * Checks that PageBase takes the href of the first base element that has one and resolves it
 * against the page address. It falls back to the page address when no base element has an href,
 * when only an attribute ending in "href" is present, or when the href's scheme names no place.
 */
#include "core/harvest/page_base.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(PageBase, TheFirstBaseWithAnHrefResolvedAgainstThePage) {
  const QString page_address = QStringLiteral("http://h/pages/index.html");
  // Each case has a name for the failure message, the page markup and the base address expected
  // back.
  const struct {
    const char* name;
    const char* page;
    const char* base;
  } cases[] = {
      {"none", "<head><title>t</title></head>", "http://h/pages/index.html"},
      {"absolute", "<base href=\"http://cdn.example/a/\">", "http://cdn.example/a/"},
      {"relative", "<BASE HREF='../docs/'>", "http://h/docs/"},
      {"from the root, unquoted", "<base\thref=/x/y/ target=_top>", "http://h/x/y/"},
      {"blanks around the equals sign", "<base target=_top href = \"/t/\">", "http://h/t/"},
      {"the first one counts", "<base href=\"/one/\"><base href=\"/two/\">", "http://h/one/"},
      {"one without an href does not", "<base target=x><base href=\"/two/\">", "http://h/two/"},
      {"no base element", "<basefont href=\"/no/\"><a href=\"/no/\">", "http://h/pages/index.html"},
      {"an attribute ending in href", "<base data-href=\"/no/\">", "http://h/pages/index.html"},
      {"a scheme that names no place", "<base href=\"javascript:void(0)\">",
       "http://h/pages/index.html"},
      {"an FTP base", "<base href=\"ftp://f.example/pub/\">", "ftp://f.example/pub/"},
  };
  for (const auto& c : cases) {
    // fromLatin1 is enough because every case page is plain ASCII.
    EXPECT_EQ(PageBase(QString::fromLatin1(c.page), page_address).toStdString(), c.base) << c.name;
  }
}

}  // namespace
}  // namespace kelvane
