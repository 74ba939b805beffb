#include <QString>
#include <gtest/gtest.h>

#include "core/address/url_toolkit.h"

namespace kelvane {
namespace {

struct TypeCase {
  const char* address;
  const char* adjusted;
  const char* type;  // nullptr: no type at all
};

template <size_t N>
void ExpectTypes(const TypeCase (&cases)[N]) {
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.address);
    QString address = QString::fromLatin1(c.address);
    const std::optional<QString> type = ElementType(address);
    if (c.type == nullptr) {
      EXPECT_FALSE(type.has_value()) << type.value_or(QString()).toStdString();
      continue;
    }
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(*type, QString::fromLatin1(c.type));
    EXPECT_EQ(address, QString::fromLatin1(c.adjusted));
  }
}

TEST(ElementType, FollowsTheTypeRules) {
  const TypeCase cases[] = {
      {"http://h/a.gif", "http://h/a.gif", ".gif"},
      {"http://h/a.b.", "http://h/a.b", "."},
      {"http://h/x.", "http://h/x", ""},
      {"/dir.x/", "/dir.x/", ""},
      {"http://host.example/", "http://host.example/", ""},
      {"http://host.example", "http://host.example", ""},
      {"HTTP://HOST.EXAMPLE", "HTTP://HOST.EXAMPLE", ""},
      {"https://host.example", "https://host.example", ""},
      {"https://host.example/a.JPG", "https://host.example/a.JPG", ".JPG"},
      {"http://h/dir.d/file", "http://h/dir.d/file", ""},
      {"http://h/d/MailTo:me@x.org", "http://h/d/MailTo:me@x.org", ".MAIL"},
      {"http://h/path/file", "http://h/path/file", nullptr},
  };
  ExpectTypes(cases);
}

// The type and the "/" tests read the path; the address keeps its query.
TEST(ElementType, ComesFromThePathBeforeTheQuery) {
  const TypeCase cases[] = {
      {"https://i.example/img/x.jpg?width=300&quality=85",
       "https://i.example/img/x.jpg?width=300&quality=85", ".jpg"},
      {"http://h/w/index.php?title=A.B", "http://h/w/index.php?title=A.B", ".php"},
      {"http://h/f.cgi?q=1", "http://h/f.cgi?q=1", ".cgi"},
      {"http://h/d/page?file=a.zip", "http://h/d/page?file=a.zip", nullptr},
      {"http://www.h.org/?a.gif", "http://www.h.org/?a.gif", ""},
      {"http://www.h.org?a.gif", "http://www.h.org?a.gif", ""},
      {"http://h/dir.d/?a.gif", "http://h/dir.d/?a.gif", ""},
      {"http://h/a.gif?next=b/c", "http://h/a.gif?next=b/c", ".gif"},
      {"http://h/a.gif?x=1.", "http://h/a.gif?x=1", ".gif"},
      {"http://h/a.gif?", "http://h/a.gif?", ".gif"},
      {"mailto:Jo@x.org?subject=a.b", "mailto:Jo@x.org?subject=a.b", ".MAIL"},
      {"MAILTO:joe@example.org", "MAILTO:joe@example.org", ".MAIL"},
      {"mailto:joe?subject=a.b", "mailto:joe?subject=a.b", nullptr},
      {"http://h/share.php?to=mailto:x@y.org", "http://h/share.php?to=mailto:x@y.org", ".php"},
  };
  ExpectTypes(cases);
}

}  // namespace
}  // namespace kelvane
