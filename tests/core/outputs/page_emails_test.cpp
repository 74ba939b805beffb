#include "core/outputs/page_emails.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include "core/text/html_text.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

// The harvest as it was before it was made linear, kept whole as the
// reference: every link's text runs to the next double quote and is cleaned
// whole.
QString ReferenceEmailFromLink(QStringView rest) {
  QStringView candidate = rest;
  const qsizetype quote = candidate.indexOf(u'"');
  if (quote >= 0) candidate = candidate.first(quote);
  if (candidate.contains(u'/') || candidate.contains(u'\\')) return QString();
  const qsizetype at = candidate.indexOf(u'@');
  if (at < 0 || candidate.indexOf(u'.', at + 1) < 0) return QString();
  const qsizetype underscore = candidate.indexOf(u'_', at + 1);
  if (underscore >= 0) candidate = candidate.first(underscore);
  return StripTags(candidate.toString());
}

QStringList ReferenceAddresses(const QString& source) {
  const QString mailto = QStringLiteral("MAILTO:");
  QStringList addresses;
  qsizetype from = 0;
  while (true) {
    const qsizetype found = source.indexOf(mailto, from, Qt::CaseInsensitive);
    if (found < 0) break;
    from = found + mailto.size();
    const QString address = ReferenceEmailFromLink(QStringView(source).sliced(from));
    if (!address.isEmpty()) addresses << address;
  }
  return addresses;
}

// Pages of links and text in which every piece that the cleaning treats
// specially turns up: markup, references, escapes, "-->", blanks, "_", "/",
// quotes, letters beyond ASCII and a surrogate pair. Pieces that skip a link
// ("/", "\\", a quote) are rarer than the rest, so that most pages give addresses.
QString RandomPage(QRandomGenerator& random, int pieces) {
  static const char* const kPieces[] = {
      "mailto:", "MailTo:", "mailto:", "a", "bob", "@", "@", ".", ".", "_", "<b>", "<", ">",
      "&amp;", "&lt;", "&gt;", "&not;", "&", ";", "amp", "%41", "%2D", "%3e", "%", "%C3%A9",
      "%25", "4", "-->", "-", "--", " ", "   ", "\n", "\t", "\x01", "\xc3\xa9", "\xf0\x9f\x98\x80",
      "x.org", "example.com", "mailto:a@b.c", "<i>", "b>"};
  static const char* const kRarePieces[] = {"/", "\\", "\"", "<a href=\"", "\">"};
  QString page;
  for (int i = 0; i < pieces; ++i) {
    if (random.bounded(12) == 0)
      page += QString::fromUtf8(kRarePieces[random.bounded(int(std::size(kRarePieces)))]);
    else
      page += QString::fromUtf8(kPieces[random.bounded(int(std::size(kPieces)))]);
  }
  return page;
}

TEST(PageEmails, RandomPagesGiveTheAddressesTheyAlwaysGave) {
  QRandomGenerator random(4);
  qsizetype found = 0;
  for (int round = 0; round < 4000; ++round) {
    const QString page = RandomPage(random, random.bounded(1, 120));
    const QStringList reference = ReferenceAddresses(page);
    ASSERT_EQ(PageEmailAddresses(page), reference) << page.toStdString();
    found += reference.size();
  }
  EXPECT_GT(found, 2000);  // the pages do hold addresses
}

// Long links, far beyond an address's length: the text after the last
// markup that matters ("&", "%", ">") is read only as far as the address
// needs. (Such markup more than kLinkReadLimit characters into a link is not
// read at all: MarkupFarIntoALinkIsNotRead.)
TEST(PageEmails, LongLinksGiveTheAddressesTheyAlwaysGave) {
  QRandomGenerator random(5);
  qsizetype long_ones = 0;
  const QString tails[] = {QString(" ").repeated(3000), QString("x").repeated(3000),
                           QString("ab \t\n").repeated(500), QString(";").repeated(300)};
  for (int round = 0; round < 300; ++round) {
    const QString page = RandomPage(random, random.bounded(1, 30)) +
                         (random.bounded(2) ? "mailto:a@b.c" : "") + tails[random.bounded(int(std::size(tails)))] +
                         RandomPage(random, random.bounded(0, 20))
                             .replace(QRegularExpression("[&%>]"), "x");
    const QStringList reference = ReferenceAddresses(page);
    ASSERT_EQ(PageEmailAddresses(page), reference) << page.toStdString();
    for (const QString& address : reference) long_ones += address.size() > 200;
  }
  EXPECT_GT(long_ones, 50);
}

TEST(PageEmails, TheIssuePagesGiveTheAddressesTheyAlwaysGave) {
  // Small enough for the reference to finish quickly; the full pages below.
  const QString pages[] = {
      QString("mailto:a@b.c ").repeated(2000),
      QString("mailto:").repeated(5000),
      QString("MAILTO:a@b.c&amp;x ").repeated(500),
      QString("mailto:a@b.c>").repeated(300),
  };
  for (const QString& page : pages) {
    SCOPED_TRACE(page.left(20).toStdString());
    EXPECT_EQ(PageEmailAddresses(page), ReferenceAddresses(page));
  }
}

// A page of "mailto:a@b.c " repeated 16,000 times took 25 s and 3.3 GB. Every
// link's text runs to the end of the page, so all but the last few give the
// same first 254 characters, which the reference finds on a short page.
TEST(PageEmails, TheFullIssuePagesAreReadInBoundedWork) {
  const QString unit = "mailto:a@b.c ";
  const int repeats = 16000;
  const QString page = unit.repeated(repeats);
  PageEmails emails(page);
  QStringList addresses;
  while (const std::optional<QString> address = emails.Next()) addresses << *address;
  EXPECT_LE(emails.CharactersRead(), 64 * page.size());

  ASSERT_EQ(addresses.size(), repeats);
  const QStringList tail = ReferenceAddresses(unit.repeated(40));
  EXPECT_EQ(addresses.mid(repeats - 40), tail);
  for (int i = 0; i < repeats - 40; ++i) ASSERT_EQ(addresses[i], tail.first()) << i;

  const QString bare = QString("mailto:").repeated(1000000);  // 7 MB
  PageEmails bare_emails(bare);
  int links = 0;
  while (const std::optional<QString> address = bare_emails.Next()) {
    ASSERT_TRUE(address->isEmpty());
    ++links;
  }
  EXPECT_EQ(links, 1000000);
  EXPECT_EQ(bare_emails.CharactersRead(), 0);
}

// Markup far into a link: the address is the plain text of the link's first
// kLinkReadLimit characters.
TEST(PageEmails, MarkupFarIntoALinkIsNotRead) {
  const QString filler = QString("x").repeated(PageEmails::kLinkReadLimit);
  EXPECT_EQ(EmailFromLink("a@b.c " + filler.left(400) + "-->\""), "");  // near enough: read
  EXPECT_EQ(EmailFromLink("a@b.c " + filler + "x-->\""),
            StripTags("a@b.c " + filler.left(PageEmails::kLinkReadLimit - 6)));
  const QString pages[] = {
      QString("mailto:a@b.c&").repeated(20000) + "\"",
      QString("mailto:a@b.c").repeated(20000) + "&" + QString("x").repeated(1000000) + "\"",
  };
  for (const QString& page : pages) {
    PageEmails emails(page);
    while (emails.Next()) {
    }
    EXPECT_LE(emails.CharactersRead(), (2 * PageEmails::kLinkReadLimit + 2) * 20000);
  }
}

TEST(PageEmails, StopIsAskedBetweenLinks) {
  const QString page = QString("<a href=\"mailto:a@b.c\">a</a>").repeated(100);
  int asked = 0;
  const QStringList addresses = PageEmailAddresses(page, [&asked] { return ++asked > 3; });
  EXPECT_EQ(addresses.size(), 3);
}

}  // namespace
}  // namespace kelvane
