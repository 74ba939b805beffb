#include <QFile>
#include <QTimer>

#include "core/harvest/harvest_fixture.h"
#include "core/harvest/harvest_texts.h"
#include "core/harvest/pass_values.h"
#include "core/lists/row_list.h"

namespace kelvane::testing {
namespace {

// The fragments of the worked example, in pass order, each inside some markup,
// with text after the last one (a match needs a space or "</A>" after it).
const char kExamplePage[] =
    "<html><head><link href='style.css' rel=stylesheet></head><body>\n"
    "<a href='../docs/manual.zip'>manual</a>\n"
    "<a href=photos/big.JPG>big</a>\n"
    "<a HREF = 'x.gif'>x</a>\n"
    "<a href='page.html#top'>top</a>\n"
    "<a href='http://other/'>other</a>\n"
    "<a href='a.jsp;id=1'>jsp</a>\n"
    "<form action='/cgi-bin/find.cgi?q=a+b'></form>\n"
    "<applet code='Clock.class' archive='clock.jar'>\n"
    "<param name='image' value='face.gif'></applet>\n"
    "<img src='img/logo.gif'> <frame src='left.htm'>\n"
    "<p>The end of the page.</p></body></html>\n";

const QStringList kExampleRows = {
    "http://host/docs/manual.zip", "http://host/dir/photos/big.JPG",
    "http://host/dir/page.html",   "http://host/dir/Clock.class",
    "http://host/dir/clock.jar",   "http://host/dir/face.gif",
    "http://host/dir/img/logo.gif", "http://host/dir/left.htm"};
const QStringList kExampleTypes = {".zip", ".JPG", ".html", ".class",
                                   ".jar", ".gif", ".gif",  ".htm"};

using PageScanTest = HarvestFixture;

TEST_F(PageScanTest, TheWorkedExampleYieldsItsRowsInPassOrder) {
  transfer_.pages["http://host/dir/index.html"] = QString::fromLatin1(kExamplePage);
  Enter("http://host/dir/index.html");

  EXPECT_EQ(RowTexts(), kExampleRows);
  EXPECT_EQ(RowTypes(), kExampleTypes);
  const QStringList expected_status = {
      "Connecting to http://host/dir/index.html", "Connected.",
      "Looking for Links", "Looking for Links", "Looking for Java Classes",
      "Looking for Java Classes", "Looking for Java Values", "Looking for Images/Frames/Subpages",
      "Looking for Images/Frames/Subpages", "Looking for Images/Frames/Subpages", "Done"};
  EXPECT_EQ(TakeStatusLog(), expected_status);
  EXPECT_EQ(shell_.Status().HeaderText(StatusModel::Header::Elements), "  Elements (8)");
  EXPECT_EQ(box_.Entries(), QStringList{"http://host/dir/index.html"});
}

TEST_F(PageScanTest, ALocalPageIsReadFromDiskAndResolvedAgainstItsOwnAddress) {
  const QString address = WritePage("index.html", kExamplePage);
  Enter(address);

  const QString folder = "file://" + dir_.path() + "/";
  ASSERT_EQ(RowTexts().size(), kExampleRows.size()) << RowTexts().join("\n").toStdString();
  EXPECT_EQ(RowTexts()[1], folder + "photos/big.JPG");
  EXPECT_EQ(RowTypes(), kExampleTypes);
  EXPECT_TRUE(transfer_.opened.isEmpty());  // read from disk, not fetched
  EXPECT_TRUE(browser_.asked.isEmpty());
  EXPECT_EQ(TakeStatusLog().last(), "Done");
  EXPECT_EQ(box_.Entries(), QStringList{address});
}

struct ScanCase {
  const char* name;
  const char* page_address;
  const char* source;
  QStringList rows;
};

TEST_F(PageScanTest, EdgeCasesOfThePageText) {
  const ScanCase cases[] = {
      {"space after the equals sign", "http://h/d/p.html", "<a href= 'x.gif'>x</a> end", {}},
      {"value with a space", "http://h/d/p.html", "<a href='my file.html'>x</a> end", {}},
      {"two passes find one address", "http://h/d/p.html",
       "<img src='a.gif'> <a href='A.GIF'>x</a> end", {"http://h/d/A.GIF"}},
      {"dotless address", "http://h/d/p.html", "<a href='/cgi/run'>x</a> end", {}},
      {"dotless host", "http://h/d/p.html", "<a href='http://www.example.org'>x</a> end", {}},
      {"https page address", "https://h.example/d/p.html",
       "<a href='x.zip'>x</a> <a href='https://other.example'>o</a> end",
       {"https://h.example/d/x.zip"}},
      {"nothing to find", "http://h/d/p.html", "<p>plain text only</p>", {}},
      {"last match at the very end", "http://h/d/p.html", "<a href=x.gif", {}},
      {"end tag instead of a space", "http://h/d/p.html", "<a\thref=x.gif></A>",
       {"http://h/d/x.gif"}},
      {"e-mail link", "http://h/d/p.html", "<a href='mailto:me@mail.example'>me</a> end",
       {"mailto:me@mail.example"}},
      {"letters that change length when upper-cased", "http://h/d/p.html",
       "<p>Stra\xc3\x9f" "e \xc3\x9f\xc3\x9f\xc3\x9f</p><a href='logo.gif'>x</a> "
       "<a href='gro\xc3\x9f.zip'>y</a> end",
       {"http://h/d/logo.gif", QString::fromUtf8("http://h/d/gro\xc3\x9f.zip")}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    workspace_.elements_list.Clear();
    OperationScope operation(operations_);  // each case a connect of its own
    current_page_.source = QString::fromUtf8(c.source);
    current_page_.address = "file:///page";  // already read: no fetch
    box_.SetText(QString::fromLatin1(c.page_address));
    TakeStatusLog();
    Scan();
    EXPECT_EQ(RowTexts(), c.rows);
    EXPECT_EQ(TakeStatusLog().last(), "Done");
  }
  ASSERT_EQ(workspace_.elements_list.Count(), 2);
  EXPECT_EQ(RowTypes(), (QStringList{".gif", ".zip"}));
}

TEST_F(PageScanTest, AnEmailLinkIsListedWithTheMailType) {
  current_page_.source = "<a href='mailto:me@mail.example'>me</a> end";
  current_page_.address = "file:///page";
  box_.SetText("http://h/d/p.html");
  Scan();
  EXPECT_EQ(RowTypes(), QStringList{".MAIL"});
}

// A small page holding each case that real pages showed the scan: addresses
// with a query, e-mail links and a NUL byte.
QString RealPageCases() {
  QFile file(QStringLiteral(KELVANE_SOURCE_DIR "/tests/data/real_page_cases.html"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return QString::fromUtf8(file.readAll());
}

TEST_F(PageScanTest, ARealPageReachedThroughARedirectListsEachCase) {
  transfer_.redirects["http://host/new/dir"] = "http://host/new/dir/";
  transfer_.pages["http://host/new/dir/"] = RealPageCases();
  Enter("http://host/new/dir");

  EXPECT_EQ(RowTexts(), (QStringList{"mailto:joe@example.org", "MAILTO:Jo@x.org?subject=a.b",
                                     "http://host/new/dir/img/x.jpg?width=300&quality=85",
                                     "http://host/new/dir/img/x.jpg?width=600",
                                     "http://host/new/dir/pic.gif",
                                     "http://host/new/dir/nul%00byte.gif"}));
  EXPECT_EQ(RowTypes(), (QStringList{".MAIL", ".MAIL", ".jpg", ".jpg", ".gif", ".gif"}));
  // The address that answered is the one shown and remembered.
  EXPECT_EQ(current_page_.address, "http://host/new/dir/");
  EXPECT_EQ(box_.Text(), "http://host/new/dir/");
  EXPECT_EQ(box_.Entries(), QStringList{"http://host/new/dir/"});
  EXPECT_EQ(TakeStatusLog().last(), "Done");
}

TEST_F(PageScanTest, APageThatWasNotRedirectedKeepsItsAddressAsWritten) {
  transfer_.pages["http://host/d/p.html"] = "<img src='a.gif'> end";  // as QUrl writes it
  Enter("HTTP://Host/d/p.html");
  EXPECT_EQ(RowTexts(), QStringList{"HTTP://Host/d/a.gif"});
  EXPECT_EQ(box_.Text(), "HTTP://Host/d/p.html");
  EXPECT_EQ(box_.Entries(), QStringList{"HTTP://Host/d/p.html"});
}

// A long page is scanned in slices: the event loop runs between them (a
// timer fires), a second scan is refused meanwhile, and every reference is
// listed in page order.
TEST_F(PageScanTest, ALongPageOfManyReferencesIsScannedWholeInSlices) {
  QString page;
  QStringList expected;
  for (int i = 0; i < 20000; ++i) {
    page += QStringLiteral("<a href='f%1.gif'>x</a> <p>=</p>\n").arg(i);
    expected << QStringLiteral("http://h/d/f%1.gif").arg(i);
  }
  current_page_.source = page;
  current_page_.address = "file:///page";
  box_.SetText("http://h/d/p.html");
  scan_->SetSliceMilliseconds(1);
  int ticks = 0;
  int refused_starts = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++ticks;
    if (scan_->Running() && !scan_->Start()) ++refused_starts;
  });
  ticker.start(0);
  EXPECT_TRUE(Scan().IsDone());
  ticker.stop();
  EXPECT_GT(ticks, 1);
  EXPECT_GT(refused_starts, 0);
  ASSERT_EQ(workspace_.elements_list.Count(), 20000);
  EXPECT_EQ(workspace_.elements_list.Text(19999), "http://h/d/f19999.gif");
  EXPECT_EQ(RowTexts(), expected);
  EXPECT_EQ(TakeStatusLog().last(), "Done");
}

// The rows of the innermost values: `unit` repeated, then `last`.
QStringList NestedRows(const QString& unit, const QString& last) {
  QStringList rows;
  for (int inside = PassValues::kMaxNestedValues - 1; inside >= 0; --inside)
    rows << "http://h/d/" + unit.repeated(inside) + last;
  return rows;
}

// Pages that made the scan quadratic: every match's value ran to the end of
// the page. They are scanned to the end; of values nested in one another,
// only the innermost are rows.
// (The work per page is checked by counting in pass_values_test.)
TEST_F(PageScanTest, HostilePagesAreScannedToTheEnd) {
  const qsizetype length = 256 * 1024;
  const struct {
    QString page;
    QStringList rows;
  } cases[] = {
      {QString("HREF").repeated(length / 4), {}},
      {QString("HREF=").repeated(length / 5), {}},
      {QString("HREF=").repeated(length / 5) + " ", {}},
      // Of the values "HREF=...HREF=a.gif", only those with fewer than eight
      // others inside them are addresses.
      {QString("HREF=").repeated(length / 5) + "a.gif ", NestedRows("HREF=", "a.gif")},
      {QString("src=x.gif").repeated(length / 9) + "</A>", NestedRows("x.gifsrc=", "x.gif")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page.left(10).toStdString());
    workspace_.elements_list.Clear();
    current_page_.source = c.page;
    current_page_.address = "file:///page";
    box_.SetText("http://h/d/p.html");
    scan_->SetSliceMilliseconds(PageScan::kProgramSliceMilliseconds);
    TakeStatusLog();
    Scan();
    EXPECT_EQ(RowTexts(), c.rows);
    EXPECT_EQ(TakeStatusLog().last(), "Done");
  }
}

TEST_F(PageScanTest, StopInTheMiddleOfAPassEndsItAtTheNextMatch) {
  QString page;
  for (int i = 0; i < 100; ++i) page += QStringLiteral("<a href='f%1.gif'>x</a>\n").arg(i);
  current_page_.source = page;
  current_page_.address = "file:///page";
  box_.SetText("http://h/d/p.html");
  // Stop arrives from the event loop, which the scan lets run after each match.
  int added = 0;
  bool refused = false;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    added = workspace_.elements_list.Count();
    if (added < 3 || !scan_->Running()) return;
    refused = !scan_->Start();  // a second scan never starts inside the first
    shell_.Command().StopAction();
  });
  stopper.start(0);
  EXPECT_TRUE(Scan().IsStopped());
  EXPECT_TRUE(refused);
  EXPECT_TRUE(operations_.StopRequested());
  EXPECT_LT(workspace_.elements_list.Count(), 100);
  // The passes not yet begun do not run; no "Done" after a stop.
  const QStringList log = TakeStatusLog();
  EXPECT_EQ(log.last(), "Cancelled");
  EXPECT_FALSE(log.contains("Done"));
  EXPECT_TRUE(workspace_.elements_list.Redraw());
}

}  // namespace
}  // namespace kelvane::testing
