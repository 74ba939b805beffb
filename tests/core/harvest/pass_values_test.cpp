#include "core/harvest/pass_values.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/text/forward_finder.h"
#include "core/text/text_search.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using Span = std::pair<qsizetype, qsizetype>;  // start and length of a value

// The value reading of the scan as it was before values were bounded: every
// match reads the value after the next "=", however far, up to the next ">"
// or space. Kept whole as the reference.
std::vector<Span> ReferenceValues(QStringView text, QStringView attribute) {
  const auto last_index_of_folded = [](QStringView t, QStringView needle) {
    for (qsizetype at = t.size() - needle.size(); at >= 0; --at)
      if (StartsWithFolded(t.mid(at), needle)) return at;
    return qsizetype(-1);
  };
  std::vector<Span> values;
  ForwardWordFinder attribute_finder(text, attribute);
  ForwardFinder equals(text, u'=');
  ForwardFinder closing(text, u'>');
  ForwardFinder space(text, u' ');
  const qsizetype last_space = text.lastIndexOf(u' ');
  std::optional<qsizetype> last_end_tag;
  qsizetype from = 0;
  while (true) {
    const qsizetype hit = attribute_finder.Next(from);
    if (hit < 0) break;
    from = hit + attribute.size();
    const qsizetype eq = equals.Next(from);
    if (eq >= 0) {
      const qsizetype start = eq + 1;
      if (last_space < start && !last_end_tag) last_end_tag = last_index_of_folded(text, u"</A>");
      if (last_space >= start || *last_end_tag >= start) {
        qsizetype end = text.size();
        const qsizetype gt = closing.Next(start);
        if (gt >= 0) end = gt;
        const qsizetype sp = space.Next(start);
        if (sp >= 0 && sp < end) end = sp;
        values.emplace_back(start, end - start);
      }
    }
  }
  return values;
}

// What the scan is given now, as spans; the values of matches that share an
// "=" come once, so the reference's repeats are dropped for the comparison.
struct ReadResult {
  std::vector<Span> values;
  qsizetype characters = 0;  // of all values given
  qsizetype matches = 0;
};

ReadResult ReadValues(QStringView text, QStringView attribute) {
  ReadResult result;
  PassValues reader(text, attribute);
  QStringView value;
  while (reader.Next(&value)) {
    ++result.matches;
    if (value.isNull()) continue;
    result.values.emplace_back(value.data() - text.data(), value.size());
    result.characters += value.size();
  }
  return result;
}

std::vector<Span> WithoutRepeats(std::vector<Span> spans) {
  std::vector<Span> out;
  for (const Span& span : spans)
    if (out.empty() || out.back() != span) out.push_back(span);
  return out;
}

const QStringView kAttributes[] = {u"HREF", u"ACTION", u"CODE", u"ARCHIVE",
                                   u"VALUE", u"SRC",    u"URL",  u"LOCATION"};

// Ordinary pages: tags with attributes, quoted and unquoted values (quotes
// may hold spaces, "=" and ">"), text between tags, stray "=" and names.
QString RandomPage(QRandomGenerator& random) {
  static const char* const names[] = {"href", "HREF", "src", "Src", "url", "value", "code",
                                      "archive", "action", "location", "alt", "id"};
  static const char* const values[] = {"a.gif", "../d/x.zip", "http://h.example/p.html",
                                       "mailto:me@x.org", "f.cgi?url=y.jpg&href=z", "#top",
                                       "x y.gif", "a>b.gif", "", "=", "url(b.png)", "\xc3\x9f.jpg"};
  static const char* const texts[] = {"text ", "\n", "= ", "href ", "</a>", "</A> ", "a=b ",
                                      "url", "", "  "};
  auto pick = [&random](const auto& list) {
    return QString::fromUtf8(list[random.bounded(int(std::size(list)))]);
  };
  QString page;
  const int tags = random.bounded(1, 30);
  for (int t = 0; t < tags; ++t) {
    page += random.bounded(2) ? "<a" : "<img";
    const int attributes = random.bounded(4);
    for (int a = 0; a < attributes; ++a) {
      page += random.bounded(5) ? " " : "\t";
      page += pick(names);
      page += random.bounded(6) ? "=" : " = ";
      const int quoting = random.bounded(3);
      const QString quote = quoting == 0 ? "" : quoting == 1 ? "'" : "\"";
      page += quote + pick(values) + quote;
    }
    page += random.bounded(8) ? ">" : "";
    page += pick(texts);
  }
  return page;
}

TEST(PassValues, OrdinaryPagesGiveTheValuesTheyAlwaysGave) {
  QRandomGenerator random(17);
  for (int round = 0; round < 3000; ++round) {
    const QString page = RandomPage(random);
    for (const QStringView attribute : kAttributes) {
      ASSERT_EQ(ReadValues(page, attribute).values, WithoutRepeats(ReferenceValues(page, attribute)))
          << page.toStdString() << " / " << attribute.toString().toStdString();
    }
  }
}

TEST(PassValues, TheEdgesOfTheOldRulesStay) {
  struct Case {
    const char* page;
    std::vector<Span> values;
  };
  const Case cases[] = {
      {"<a href=x.gif", {}},                   // nothing after: not a value
      {"<a href=x.gif></A>", {{8, 5}}},        // an end tag after it instead of a space
      {"<a href=x.gif>", {}},                  // a ">" alone is not enough
      {"<a href  =  x.gif> end", {{10, 0}}},   // the value starts right after "="
      {"href href href=a.gif end", {{15, 5}}}, // one "=" for three matches: given once
      {"hrefhref", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(ReadValues(QString::fromLatin1(c.page), u"HREF").values, c.values);
  }
}

// The pages that made the scan quadratic, and their kin: the values given
// never hold more than a bounded share of the page, whatever its length.
TEST(PassValues, HostilePagesAreReadInBoundedWork) {
  const qsizetype length = 256 * 1024;
  const QString pages[] = {
      QString("HREF").repeated(length / 4),
      QString("HREF=").repeated(length / 5),
      QString("HREF=").repeated(length / 5) + " ",
      QString("HREF=").repeated(length / 5) + "</a>",
      QString("href").repeated(length / 4) + "=x.gif end",
      QString("a=").repeated(length / 2) + "href=" + QString("b").repeated(length) + " ",
      QString("<a href=").repeated(length / 8) + " ",
  };
  for (const QString& page : pages) {
    SCOPED_TRACE(page.left(12).toStdString() + "... of " + std::to_string(page.size()));
    const ReadResult read = ReadValues(page, u"HREF");
    EXPECT_LE(read.characters, PassValues::kMaxNestedValues * page.size());
    for (const Span& value : read.values) EXPECT_LE(value.second, PassValues::kMaxValueLength);
  }
}

TEST(PassValues, AValueThatRunsOnOrHoldsManyOthersIsNoAddress) {
  const QString long_value = "href=" + QString("b").repeated(PassValues::kMaxValueLength + 1) + " ";
  EXPECT_TRUE(ReadValues(long_value, u"HREF").values.empty());
  const QString just_fits = "href=" + QString("b").repeated(PassValues::kMaxValueLength) + " ";
  EXPECT_EQ(ReadValues(just_fits, u"HREF").values.size(), 1u);

  // A value with seven values inside it is still one; with eight it is text.
  const QString seven = "href=x.gif?" + QString("href=y").repeated(7) + " end";
  EXPECT_EQ(ReadValues(seven, u"HREF").values.size(), 8u);
  const QString eight = "href=x.gif?" + QString("href=y").repeated(8) + " end";
  const std::vector<Span> read = ReadValues(eight, u"HREF").values;
  ASSERT_EQ(read.size(), 8u);  // all but the outermost
  EXPECT_EQ(read.front().first, 16);
}

}  // namespace
}  // namespace kelvane
