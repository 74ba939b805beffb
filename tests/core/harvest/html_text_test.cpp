/*
 * Tests StripTags and DecodeEntities against fixed input and expected pairs, then checks
 * DecodeEntities against RowByRow, a slow reference that walks EntityTable and replaces each
 * "&name;" across the whole text, one row at a time. The StripTags cases cover markup, control
 * characters, runs of spaces, percent escapes, comments and a 254-character cap. The
 * DecodeEntities cases cover single rows, ASCII case folding and the order in which rows apply.
 * The random test builds texts from fragments that split and rejoin entity names, so both decoders
 * must agree on how the rows interact.
 */
#include <QString>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/entity_table.h"
#include "core/text/html_text.h"

namespace kelvane {
namespace {

// One input and its exact expected output, both UTF-8; the loops compare them as std::string, so
// any difference shows byte for byte.
struct Case {
  const char* input;
  const char* expected;
};

TEST(StripTags, MarkupSpacesAndLength) {
  const Case cases[] = {
      {"<b>bold</b> text", "bold text"},
      {"<a href=\"mailto:joe@x.com\">Joe</a>", "Joe"},
      {"a > b <i>c</i>", "a > b <i>c</i>"},  // a ">" before the first "<" stops removal
      {"x<y", "x<y"},
      {"&lt;b&gt;", "<b>"},                  // tags are removed before references decode
      {"a\t\r\nb", "a b"},
      {"\x01" "a\x1b" "b\x08", "a b"},
      {"  a    b  ", "a b"},
      {"joe%40example.com", "joe@example.com"},
      {"a-->b", ""},
      {"x &lt;!-- y --&gt;", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripTags(QString::fromUtf8(c.input)).toStdString(), c.expected) << c.input;
  }
}

TEST(StripTags, KeepsAtMost254CharactersAndNeverHalfACharacter) {
  const QString long_word(300, u'x');
  EXPECT_EQ(StripTags(long_word), long_word.left(254));

  // U+1F600 takes two UTF-16 units, so 253 'a' plus this character is 255 units long. A cut at 254
  // would keep only the high surrogate, so the whole character must go.
  const QString emoji = QString::fromUtf8("\U0001F600");
  const QString cut_inside = QString(253, u'a') + emoji;
  EXPECT_EQ(StripTags(cut_inside), QString(253, u'a'));

  // Trimming comes after the cut: a space at the cut goes too.
  EXPECT_EQ(StripTags(QString(253, u'b') + QStringLiteral("  c")), QString(253, u'b'));
}

TEST(DecodeEntities, TableRowsAndTheirExceptions) {
  const Case cases[] = {
      {"AT&amp;T", "AT&T"},
      {"&copy 2000", "&copy 2000"},   // no ";"
      {"x; &amp;", "x; &amp;"},       // the first ";" stands before the first "&"
      {"&QUOT;x&quot;", "\" x\" "},
      {"&nbsp;", " "},
      {"&laquo;x&raquo;", "\"x\""},
      {"a&not;b&para;c", "abc"},
      {"&copy;&reg;&deg;&sup2;&frac34;&iquest;", "©®°²¾¿"},
      {"&agrave;&Agrave;&AGRAVE;&aGRAVE;", "àÀÀÀ"},
      {"&aelig;&AElig;&aElig;", "æÆÆ"},
      {"&eth;&ETH;&thorn;&THORN;", "ðÐþÞ"},
      {"&szlig;&SZLIG;&yuml;&YUML;&times;&divide;", "ßßÿÿ×÷"},
      {"ß&AUML;ß", "ßÄß"},
      {"&#233;&apos;&euro;", "&#233;&apos;&euro;"},
      {"&ltx;&lt &gt;", "&ltx;&lt >"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeEntities(QString::fromUtf8(c.input)).toStdString(), c.expected) << c.input;
  }
}

// Rows apply one after the other: what an earlier row leaves is read by the
// later rows only.
TEST(DecodeEntities, LaterRowsReadWhatEarlierRowsLeft) {
  const Case cases[] = {
      {"&amp;lt;", "<"},
      {"&amp;quot;", "&quot;"},            // "quot" ran before "amp"
      {"&amp;amp;lt;", "&amp;lt;"},        // a row never rereads its own output
      {"&eac&not;ute;", "é"},              // "eacute" runs after "not"
      {"&n&para;bsp;", "&nbsp;"},          // "nbsp" ran before "para"
      {"&no&not;t;", "&not;"},
      {"&e&amp;not;acute;", "é"},
      {"&Ag&para;rave;&a&not;grave;", "Àà"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeEntities(QString::fromUtf8(c.input)).toStdString(), c.expected) << c.input;
  }
}

// Only a to z are folded, by subtracting 32 ('a' 97 becomes 'A' 65); every other character, ß
// included, must match exactly. Views of different sizes never match.
bool SameIgnoringAsciiCase(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode();
    char16_t y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x -= 32;
    if (y >= u'a' && y <= u'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The table applied the slow way: one whole-text replacement per row.
QString RowByRow(QString text) {
  // This is the same early exit the decoder shows in the "x; &amp;" case. With no "&", no ";", or
  // the first ";" before the first "&", the text comes back untouched.
  const qsizetype amp = text.indexOf(u'&');
  const qsizetype semicolon = text.indexOf(u';');
  if (amp < 0 || semicolon < 0 || amp > semicolon) return text;
  const auto table = EntityTable();
  for (size_t row = 0; row < table.size(); ++row) {
    const QString pattern = u'&' + table[row].name.toString() + u';';
    QString lower_twin;
    // This finds the last later row whose name differs from this row's only in ASCII case. This
    // row then skips that exact spelling and leaves it for the later row, so two names that differ
    // only in case each keep their own text.
    for (size_t later = row + 1; later < table.size(); ++later) {
      if (SameIgnoringAsciiCase(table[later].name, table[row].name)) {
        lower_twin = u'&' + table[later].name.toString() + u';';
      }
    }
    QString out;
    // The scan runs left to right and jumps past each replacement, so a row never rereads its own
    // output ("&amp;amp;lt;" gives "&amp;lt;"). Near the end, mid gives a shorter view, which
    // fails the size check.
    for (qsizetype i = 0; i < text.size();) {
      const QStringView here = QStringView(text).mid(i, pattern.size());
      if (SameIgnoringAsciiCase(here, pattern) && here != lower_twin) {
        out += table[row].text;
        i += pattern.size();
      } else {
        out += text[i++];
      }
    }
    // Each later row reads this row's output, which is why "&amp;lt;" ends as "<".
    text = out;
  }
  return text;
}

TEST(DecodeEntities, MatchesRowByRowReplacementOnRandomTexts) {
  const char* const pieces[] = {
      "&",     ";",      "amp;",  "&amp;",  "&AMP;", "&not;", "&para;", "lt",    "&lt;",
      "a",     "e",      "acute", "&e",     "n",     "ot",    "no",     "t",     "&Agrave;",
      "grave", "&quot;", "quot",  "x",      " ",     "bsp",   "ß",      "pa",    "ra",
      "AElig", "&aelig", "2",     "&sup",   "AG",    "&ETH;", "th",     "&nbsp", "r",
      "&n",    "bsp;",   "&no",   "t;",     "&eac",  "ute;",
  };
  // The fixed seed makes every run use the same 5000 texts of 0 to 10 pieces. ASSERT stops at the
  // first mismatch and prints the text.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(0, 10);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 5000; ++round) {
    QString text;
    for (int n = length(random); n > 0; --n) text += QString::fromUtf8(pieces[pick(random)]);
    ASSERT_EQ(DecodeEntities(text).toStdString(), RowByRow(text).toStdString())
        << text.toStdString();
  }
}

}  // namespace
}  // namespace kelvane
