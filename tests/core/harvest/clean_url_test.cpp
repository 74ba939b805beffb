/*
 * Checks CleanUrl on link texts as taken from page sources. It strips quotes and undoes "&amp;"
 * and percent escapes. It drops the default port 80, fragments and "Rating" parameters, cuts at
 * blanks, '+' and quotes, and collapses a doubled scheme. An address embedded in another's query
 * is returned in place of the outer one. An empty result means the text is no usable address.
 */
#include <QString>
#include <gtest/gtest.h>

#include "core/address/url_toolkit.h"

namespace kelvane {
namespace {

struct Case {
  const char* raw;
  const char* expected;
};

// The raw text labels each failure; comparing as std::string gives a readable diff.
void ExpectCleaned(const Case& c) {
  EXPECT_EQ(CleanUrl(QString::fromUtf8(c.raw)).toStdString(), c.expected) << c.raw;
}

TEST(CleanUrl, WorkedExamples) {
  const Case cases[] = {
      {"\"a.gif\"", "a.gif"},
      {"http://h:80/a.gif", "http://h/a.gif"},
      {"a.gif?x=1&amp;y=2", "a.gif?x=1&y=2"},
      {"x.cgi?q=a+b", "x.cgi?q=a"},
      {"page.htm#sec", "page.htm"},
      {"http://h/x?u=http://t/f.zip", "http://t/f.zip"},
      {"ftp://h/x?u=http://t/f.zip", "http://t/f.zip"},
      {"http://http://h/a.gif", "http://h/a.gif"},
      {"http://h/a?r=1&Rating=5", "http://h/a?r=1"},
      {"x.asx?s=mms://m/v", "mms://m/v"},
      {"<a.gif", ""},
      {"http://?id", ""},
      {"", ""},
  };
  for (const Case& c : cases) ExpectCleaned(c);
}

// When several addresses are embedded, the last one wins, across letter case and schemes. Text
// after it, such as "&sid=9", is kept, but every "Rating" parameter is removed whatever its letter
// case.
TEST(CleanUrl, QuotingLineBreaksAndCuts) {
  const Case cases[] = {
      {"  'x.gif'", "x.gif"},
      {"a.gif\r\nb", "a.gifb"},        // line breaks are removed, not cut at
      {"a.gif\vb", "a.gifb"},
      {"a\tb.gif", "a\tb.gif"},         // a tab is neither
      {"{x}", "{x"},                    // only the closing brace cuts
      {"%22a.gif%22 alt", "a.gif"},     // escapes are decoded before anything else
      {"a.gif' width=2", "a.gif"},
      {"HTTP://HTTP://h/a.gif", "http://h/a.gif"},
      {"http://.h/a.gif", "http://h/a.gif"},
      {"http://h/r?to=HTTP://t/a.zip&x=ftp://f/b.zip", "ftp://f/b.zip"},
      {"http://h/a?b=1&Rating=2&rating=3", "http://h/a?b=1"},
      {"http://click.redirect.example/fcg?url=http://t/f.zip&sid=9", "http://t/f.zip&sid=9"},
  };
  for (const Case& c : cases) ExpectCleaned(c);
}

TEST(CleanUrl, SecureAddressesUnwrapLikePlainOnes) {
  const Case cases[] = {
      {"https://h/x?u=https://t/f.zip", "https://t/f.zip"},
      {"http://h/r?u=HTTPS://t/f.zip", "HTTPS://t/f.zip"},
      {"https://h/r?u=http://t/a.gif", "http://t/a.gif"},
      {"http://h/r?a=https://t/1&b=http://u/2", "http://u/2"},
      {"https://https://h/a.gif", "https://h/a.gif"},
      {"https://?id", ""},
  };
  for (const Case& c : cases) ExpectCleaned(c);
}

// Characters whose upper case is longer ("ß" -> "SS", "ﬃ" -> "FFI") must not
// shift the positions at which a case-blind search cuts.
TEST(CleanUrl, CharactersThatGrowInUpperCaseKeepPositions) {
  // Each result must start exactly at the embedded scheme as written in the original text, which
  // has fewer characters before it than the upper-cased copy.
  const Case cases[] = {
      {"straße/x?u=hTTp://t/f.zip", "hTTp://t/f.zip"},
      {"ﬃßß.asx?s=MMS://m/v", "MMS://m/v"},
      {"ßß/x?u=ftp://t/f.zip", "ftp://t/f.zip"},
  };
  for (const Case& c : cases) ExpectCleaned(c);
}

}  // namespace
}  // namespace kelvane
