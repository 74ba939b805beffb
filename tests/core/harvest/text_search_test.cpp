#include "core/text/text_search.h"

#include <gtest/gtest.h>

#include <QString>

#include "support/plain_search.h"

namespace kelvane {
namespace {

using testing::PlainIndexOf;

// The searches read eight places at a time and the rest one by one, and look
// one character past a place for a needle's second character: a needle at
// every place of texts of every length up to a few blocks, from every start,
// meets each edge.
TEST(TextSearch, FindsTheFirstOccurrenceAtEveryPlaceAndFromEveryStart) {
  // Letters and other characters first, one and several characters long; the
  // filler holds near misses ("H" and "h:" for "h:/", a "ß" beside "S").
  const QString needles[] = {"h", ":", "h:/", "HTTP://", "%3a", "ss", "://"};
  const QString filler = QStringLiteral("xh:Hh\u00dfs:/tT%3");
  for (const QString& needle : needles) {
    for (int length = 0; length <= 26; ++length) {
      for (int place = -1; place + needle.size() <= length; ++place) {
        QString text = filler.repeated(3).left(length);
        if (place >= 0) text.replace(place, needle.size(), place % 2 ? needle.toLower() : needle);
        for (qsizetype from = 0; from <= text.size() + 1; ++from) {
          ASSERT_EQ(IndexOfExact(text, needle, from), PlainIndexOf(text, needle, from, false))
              << text.toStdString() << " / " << needle.toStdString() << " from " << from;
          ASSERT_EQ(IndexOfFolded(text, needle, from), PlainIndexOf(text, needle, from, true))
              << text.toStdString() << " / " << needle.toStdString() << " from " << from;
        }
      }
    }
  }
}

TEST(TextSearch, ReplaceAllAndCuts) {
  EXPECT_EQ(ReplaceAll("a:80/b:80/", u":80/", u"/"), "a/b/");
  EXPECT_EQ(ReplaceAll("HTTP://http://h", u"http://http://", u"http://", Qt::CaseInsensitive),
            "http://h");
  EXPECT_EQ(ReplaceAll("aaa", u"a", u"aa"), "aaaaaa");  // what it inserts is not searched again
  const QString unchanged = QString::fromLatin1("no match here");  // not static data
  EXPECT_TRUE(ReplaceAll(unchanged, u"xyz", u"-").isSharedWith(unchanged));
  EXPECT_EQ(CutAtFirstOf(u"a.gif'x>y", u"'\"><# ").toString(), "a.gif");
  EXPECT_EQ(CutAtFirstOf(u"\u00df>", u">").toString(), "\u00df");
  EXPECT_EQ(CutAtFirstOf(u"plain", u"+>}").toString(), "plain");
  EXPECT_EQ(CutAt("a&b&c", u"&"), "a");
}

}  // namespace
}  // namespace kelvane
