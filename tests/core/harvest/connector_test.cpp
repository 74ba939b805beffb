/*
 * Drives the Connector through HarvestFixture, whose browser, transfer, size checker, crawl client
 * and prompter are all scripted. It checks what one connect does: the order of busy state, view
 * changes and status texts, the element rows it leaves, and how a Stop, a failed fetch or a
 * refused address ends it. Enter starts a connect for typed text and returns a result tested with
 * IsDone, IsStopped or IsFailed. Later tests cover browser navigation after a connect, the address
 * history, and the list's clicks and keys.
 */
#include <QTimer>
#include <functional>

#include "core/harvest/harvest_fixture.h"
#include "core/harvest/harvest_texts.h"
#include "core/lists/row_list.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/shell/element_list_events.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

const QString kPage = "http://host/dir/index.html";
const QString kSource = "<a href='a.gif'>a</a> <img src='b.jpg'> end";

// Adds a log of what the shell and view reported during a connect, for tests that check the order
// of events.
class ConnectorTest : public HarvestFixture {
 protected:
  // What the busy state, the views and the status line did, in order.
  void RecordAround() {
    // Busy is read as the Connect button being disabled. Only a change is logged, so repeated
    // Changed signals with the same state add nothing.
    QObject::connect(&shell_.Buttons(), &CommandState::Changed, &view_, [this] {
      const bool busy = !shell_.Buttons().ButtonEnabled(ToolbarButton::Connect);
      if (busy != busy_) log_ << (busy ? "busy" : "idle");
      busy_ = busy;
    });
    // Each view change logs as 1 or 0 whether the list, the browser and the busy pointer show.
    QObject::connect(&view_, &HarvestView::Changed, &view_, [this] {
      log_ << QStringLiteral("list %1 browser %2 pointer %3")
                  .arg(view_.ListShown()).arg(view_.BrowserShown()).arg(view_.BusyPointer());
    });
    // Only panel 1 is logged, the panel that carries the connect's progress texts.
    QObject::connect(&shell_.Status(), &StatusModel::StatusChanged, &view_,
                     [this](int panel, const QString& text) {
                       if (panel == 1) log_ << text;
                     });
  }
  QStringList log_;
  bool busy_ = false;
};

TEST_F(ConnectorTest, AWebConnectShowsItsProgressAndEndsIdle) {
  transfer_.pages[kPage] = kSource;
  // A row left from before must be cleared by the connect, since only the page's two links remain.
  workspace_.elements_list.Append("left over");
  RecordAround();
  Enter(kPage);

  // The busy pointer comes first. Then busy starts, the list is hidden, and then the browser. The
  // connect and scan steps post their texts. The list and browser come back, busy ends, and the
  // pointer is cleared last.
  const QStringList expected = {
      "list 1 browser 1 pointer 1",
      "busy",
      "list 0 browser 1 pointer 1",
      "list 0 browser 0 pointer 1",
      "Connecting to " + kPage,
      "Connected.",
      "Looking for Links", "Looking for Links", "Looking for Java Classes",
      "Looking for Java Classes", "Looking for Java Values",
      "Looking for Images/Frames/Subpages", "Looking for Images/Frames/Subpages",
      "Looking for Images/Frames/Subpages", "Done",
      "list 1 browser 0 pointer 1",  // the scan shows the list again at its end
      "list 1 browser 1 pointer 1",
      "idle",
      "list 1 browser 1 pointer 0"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(browser_.asked, QStringList{"navigate " + kPage});
  EXPECT_EQ(RowTexts(), (QStringList{"http://host/dir/a.gif", "http://host/dir/b.jpg"}));
  EXPECT_EQ(shell_.Status().ProgressMaximum(), 31);
  EXPECT_EQ(shell_.Status().ProgressValue(), 0);
  EXPECT_EQ(shell_.Status().HeaderText(StatusModel::Header::Elements), "  Elements (2)");
  // After a connect, browser events are on and scans are not suppressed, so the browser's own
  // navigation is scanned afterwards.
  EXPECT_TRUE(connector_->BrowserEventsOn());
  EXPECT_FALSE(connector_->ScanSuppressed());
  EXPECT_TRUE(connector_->NavigationDone());
  EXPECT_TRUE(workspace_.elements_list.Redraw());
}

TEST_F(ConnectorTest, ALinkFollowedInTheBrowserAppendsWithoutClearing) {
  transfer_.pages[kPage] = kSource;
  transfer_.pages["http://host/dir/next.html"] = "<a href='c.zip'>c</a> <a href='A.GIF'>a</a> end";
  Enter(kPage);
  // Following a link scans the new page and appends to the list. "A.GIF" gives no row because
  // a.gif is already there in another letter case. The box and the current page follow the
  // browser.
  browser_.Follow("http://host/dir/next.html");
  ASSERT_TRUE(scan_->Running());
  WaitForEnd(*scan_, "the scan of the followed page");

  EXPECT_EQ(RowTexts(), (QStringList{"http://host/dir/a.gif", "http://host/dir/b.jpg",
                                     "http://host/dir/c.zip"}));
  EXPECT_EQ(box_.Text(), "http://host/dir/next.html");
  EXPECT_EQ(current_page_.address, "http://host/dir/next.html");
  // The count follows at once, not only at the next connect.
  EXPECT_EQ(shell_.Status().HeaderText(StatusModel::Header::Elements), "  Elements (3)");
}

TEST_F(ConnectorTest, AConnectWhileAFollowedLinkIsScannedStopsThatScanFirst) {
  transfer_.pages[kPage] = kSource;
  Enter(kPage);
  // The followed page is slow, so its scan is still running when the next Enter arrives. That
  // connect stops the scan first and ends with only the entered page's rows and "Done".
  transfer_.slow << "http://host/dir/slow.html";
  browser_.Follow("http://host/dir/slow.html");
  ASSERT_TRUE(scan_->Running());
  EXPECT_TRUE(Enter(kPage).IsDone());
  EXPECT_FALSE(scan_->Running());
  EXPECT_EQ(RowTexts(), (QStringList{"http://host/dir/a.gif", "http://host/dir/b.jpg"}));
  EXPECT_EQ(shell_.Status().Status(1), "Done");
  EXPECT_EQ(current_page_.address, kPage);
}

TEST_F(ConnectorTest, BrowserEventsBeforeTheFirstConnectAreIgnored) {
  transfer_.pages[kPage] = kSource;
  // No connect has run yet, so browser events are off: nothing is fetched and no status is
  // written.
  browser_.Follow(kPage);
  EXPECT_TRUE(transfer_.opened.isEmpty());
  EXPECT_TRUE(TakeStatusLog().isEmpty());
}

TEST_F(ConnectorTest, StopDuringASlowPageCancelsEverythingAndScansNothing) {
  transfer_.pages[kPage] = kSource;
  transfer_.slow << kPage;
  // Stop comes from the event loop while the page is still arriving.
  QTimer stopper;
  // The timer checks every 5 ms and gives Stop only once the transfer is under way, so the stop
  // lands in the middle of the fetch.
  QObject::connect(&stopper, &QTimer::timeout, &view_, [&] {
    if (!transfer_.StillExecuting()) return;
    stopper.stop();
    shell_.Command().StopAction();
  });
  stopper.start(5);
  EXPECT_TRUE(Enter(kPage).IsStopped());

  EXPECT_TRUE(operations_.StopRequested());
  EXPECT_TRUE(workspace_.elements_list.Count() == 0);
  EXPECT_EQ(shell_.Status().Status(1), "Cancelled");
  EXPECT_GE(transfer_.cancels, 1);
  EXPECT_TRUE(browser_.asked.contains("stop"));
  EXPECT_FALSE(TakeStatusLog().contains("Done"));
  EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));  // busy ended

  // A page the browser reaches after the stop is not scanned.
  transfer_.slow.clear();
  // After the stop, a page the browser reaches starts no scan and no fetch.
  const qsizetype fetches = transfer_.opened.size();
  browser_.Follow(kPage);
  EXPECT_FALSE(scan_->Running());
  EXPECT_EQ(transfer_.opened.size(), fetches);
  EXPECT_EQ(workspace_.elements_list.Count(), 0);
}

TEST_F(ConnectorTest, StopWhileTheBrowserHangsEndsTheWait) {
  browser_.hang = true;
  // The browser never finishes loading, so only the Stop, after 50 ms, can end the connect; the
  // page is never fetched.
  QTimer::singleShot(50, &view_, [this] { shell_.Command().StopAction(); });
  EXPECT_TRUE(Enter(kPage).IsStopped());
  EXPECT_EQ(shell_.Status().Status(1), "Cancelled");
  EXPECT_TRUE(transfer_.opened.isEmpty());
}

TEST_F(ConnectorTest, AFailedFetchEndsTheConnectWithoutDone) {
  transfer_.failing << kPage;
  current_page_.address = kPage;
  // OpenAddress is called directly on current_page_.address, and Opening() gives the operation to
  // wait on. Its failure reason is the transfer's text, and it becomes the last status. The failed
  // address is not added to the history.
  ASSERT_TRUE(connector_->OpenAddress());
  const OperationResult opened = WaitForEnd(connector_->Opening(), "the open");
  EXPECT_TRUE(opened.IsFailed());
  EXPECT_EQ(opened.reason, "Not Found");
  EXPECT_EQ(workspace_.elements_list.Count(), 0);
  // The reason, never "Connected.", ends the connect.
  EXPECT_EQ(TakeStatusLog().last(), "Cannot read " + kPage + ": Not Found");
  EXPECT_TRUE(box_.Entries().isEmpty());
}

TEST_F(ConnectorTest, AnUnreadableLocalPageSaysSoAndListsNothing) {
  // The file: address is read from its local path, which does not exist. The status names that
  // path, busy ends, and the history stays empty.
  Enter("file:///no/such/page.html");
  EXPECT_EQ(workspace_.elements_list.Count(), 0);
  EXPECT_TRUE(shell_.Status().Status(1).startsWith("Cannot read /no/such/page.html"));
  EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));
  EXPECT_TRUE(box_.Entries().isEmpty());
}

TEST_F(ConnectorTest, AnAddressWithoutAServerIsRefusedAtOnceAndTheListKept) {
  // A scheme with no server after it is refused before the browser is asked, and the rows already
  // listed stay.
  for (const char* typed : {"http://", "ftp:/", "HTTPS:///x"}) {
    SCOPED_TRACE(typed);
    workspace_.elements_list.Append("kept");
    Enter(QString::fromLatin1(typed));
    EXPECT_EQ(shell_.Status().Status(1), QString("Not a complete address: ") + typed);
    EXPECT_TRUE(browser_.asked.isEmpty());
    EXPECT_EQ(RowTexts(), QStringList{"kept"});
    EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));
    workspace_.elements_list.Clear();
  }
}

// The browser would show a blank page for these, and the scan would then name
// that page instead of what was typed.
TEST_F(ConnectorTest, AnAddressThatIsNoPageSiteOrFileIsRefusedAsTyped) {
  for (const char* typed : {"hello world", "ftphost.example", "mailto:me@example.org",
                            "about:blank", "javascript:alert(1)"}) {
    SCOPED_TRACE(typed);
    workspace_.elements_list.Append("kept");
    Enter(QString::fromLatin1(typed));
    EXPECT_EQ(shell_.Status().Status(1), QString("Not a web or FTP address: ") + typed);
    EXPECT_EQ(box_.Text(), QString::fromLatin1(typed));
    EXPECT_TRUE(browser_.asked.isEmpty());
    EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
    EXPECT_EQ(RowTexts(), QStringList{"kept"});
    EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));
    workspace_.elements_list.Clear();
  }
}

TEST_F(ConnectorTest, AnEmptyBoxAsksForAnAddress) {
  // An empty box brings up a message box asking for an address, titled with the program's name,
  // and nothing is navigated.
  Enter("");
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"Please enter Web Address."});
  EXPECT_EQ(prompter_.AskedBoxes().first().title, "Kelvane!");
  EXPECT_TRUE(browser_.asked.isEmpty());
}

struct AddressCase {
  const char* typed;
  quint8 view_mode;
  // Host and port as the crawl client recorded them.
  const char* crawled;    // the server the crawl connected to; nullptr: no crawl
  const char* navigated;  // nullptr: no navigation
  // true when a critical message box must appear.
  bool refused;
};

TEST_F(ConnectorTest, FtpAddressesGoToTheCrawlerOnlyWithTheElementsAlone) {
  const AddressCase cases[] = {
      {"ftp.host.example", 0, "ftp.host.example:21", nullptr, false},
      {"FTP.HOST.EXAMPLE", 0, "FTP.HOST.EXAMPLE:21", nullptr, false},
      {"Ftp://host.example:2121/pub", 0, "host.example:2121", nullptr, false},
      {"ftp.host.example", 2, nullptr, nullptr, true},
      {"http://ftp.host.example/", 0, nullptr, "http://ftp.host.example/", false},
      {"FILE:///tmp/no-such-page.html", 0, nullptr, nullptr, false},  // read from disk
  };
  // The browser hangs, so each case is ended by its own 10 ms stopper. crawled is a reference, so
  // it sees each case's fresh connections.
  browser_.hang = true;
  const QStringList& crawled = crawl_client_.connected;
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.typed);
    crawl_client_.connected.clear();
    browser_.asked.clear();
    const int asked_before = int(prompter_.AskedBoxes().size());
    workspace_.elements_list.Append("left over");
    user_settings_.view = ViewMode(c.view_mode);
    QTimer stopper;  // ends with the case: a case that ends first is not stopped later
    stopper.setSingleShot(true);
    QObject::connect(&stopper, &QTimer::timeout, &view_, [this] { shell_.Command().StopAction(); });
    stopper.start(10);
    Enter(QString::fromLatin1(c.typed));
    EXPECT_EQ(crawled, c.crawled ? QStringList{c.crawled} : QStringList{});
    EXPECT_EQ(browser_.asked.filter("navigate"),
              c.navigated ? QStringList{QString("navigate ") + c.navigated} : QStringList{});
    // Only the refused case asks a new message box.
    EXPECT_EQ(prompter_.AskedBoxes().size() > asked_before, c.refused);
    if (c.refused) {
      EXPECT_EQ(prompter_.AskedBoxes().last().kind, ScriptedPrompter::Kind::Critical);
      EXPECT_EQ(prompter_.AskedBoxes().last().text,
                "Cannot access this feature with browser window on.  Please turn only elements "
                "window on.  F6 switches the browser off (with the browser alone, F7 shows the "
                "elements first).");
    }
    // A refusal comes first and leaves the list as it was.
    EXPECT_EQ(workspace_.elements_list.Count(), c.refused ? 1 : 0);
    workspace_.elements_list.Clear();
  }
}

// The first connect has ShowSize unset, so no size check runs. The second has it on, but a Stop
// queued at zero delay arrives during the connect, so there is still no size check. The third asks
// every row's address, and each size is then unknown.
TEST_F(ConnectorTest, TheSizeCheckRunsAfterAConnectWhenSizesAreOnAndNoStopCame) {
  transfer_.pages[kPage] = kSource;
  Enter(kPage);
  EXPECT_TRUE(http_.asked.isEmpty());
  store_.Set("ShowSize", "1");
  QTimer::singleShot(0, &view_, [this] { shell_.Command().StopAction(); });
  Enter(kPage);
  EXPECT_TRUE(http_.asked.isEmpty());
  Enter(kPage);
  EXPECT_EQ(http_.asked, RowTexts());
  EXPECT_EQ(sizes_.UnknownSizes().size(), RowTexts().size());
}

// A page of `links` links to gif files, `filler` bytes of text after each.
QByteArray LargePage(int links, int filler) {
  // Each link is followed by filler bytes, so a local copy is large enough that reading it takes
  // long enough to be stopped.
  QByteArray page;
  for (int i = 0; i < links; ++i)
    page += "<a href='f" + QByteArray::number(i) + ".gif'>x</a> " + QByteArray(filler, 'x') + "\n";
  return page;
}

// Each long part of a connect: it is stopped while it runs, and a second
// start meanwhile is refused and changes nothing.
TEST_F(ConnectorTest, EachPartOfAConnectStopsAndRefusesASecondStart) {
  const QString local = WritePage("large.html", LargePage(200, 64 * 1024));  // about 13 MiB
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString address;
    std::function<bool()> under_way;  // the part to stop runs
  };
  // Each case names a part of a connect, sets up the scripted pieces so that part lasts, and gives
  // a test that is true while it runs.
  const Case cases[] = {
      {"web page, the browser loading",
       [this] { browser_.hang = true; }, kPage,
       [this] { return browser_.busy; }},
      {"web page, the page arriving",
       [this] { transfer_.slow << kPage; }, kPage,
       [this] { return transfer_.StillExecuting(); }},
      {"local file, read in blocks", [] {}, local,
       [this] { return connector_->Connecting() && !scan_->Running(); }},
      {"ftp site, the crawl waiting for the server",
       [this] {
         user_settings_.view = ViewMode::ElementsOnly;
         crawl_client_.hang = true;
       },
       "ftp://ftp.host.example/", [this] { return crawler_->Running(); }},
      {"size check",
       [this] {
         store_.Set("ShowSize", "1");
         http_.hang = true;
       },
       kPage, [this] { return sizes_.Running(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every scripted piece is reset first, so one case's arrangement cannot carry into the next.
    browser_.hang = false;
    transfer_.slow.clear();
    transfer_.pages[kPage] = kSource;
    store_.Set("ShowSize", "0");
    http_.hang = false;
    crawl_client_.hang = false;
    user_settings_.view = ViewMode::Vertical;
    c.arrange();
    const QStringList rows_before = RowTexts();
    bool refused = false;
    QTimer stopper;
    // Once the part runs, the handler types another address and tries to start again with
    // ConnectStep, OpenAddress and, if the size check runs, Start. All must return false before
    // the Stop is given.
    QObject::connect(&stopper, &QTimer::timeout, &view_, [&] {
      if (!c.under_way()) return;
      stopper.stop();
      box_.SetText("http://other.example/");
      refused = !connector_->ConnectStep() && !connector_->OpenAddress() &&
                (!sizes_.Running() || !sizes_.Start());
      shell_.Command().StopAction();
    });
    stopper.start(0);
    // After the stop nothing runs. Busy has ended, the list shows and the pointer is cleared. The
    // other address was neither navigated to nor made current.
    EXPECT_TRUE(Enter(c.address).IsStopped());
    EXPECT_TRUE(refused);
    EXPECT_FALSE(connector_->Connecting());
    EXPECT_FALSE(sizes_.Running());
    EXPECT_FALSE(scan_->Running());
    EXPECT_FALSE(crawler_->Running());
    EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));  // busy ended
    EXPECT_TRUE(view_.ListShown());
    EXPECT_FALSE(view_.BusyPointer());
    EXPECT_FALSE(browser_.asked.contains("navigate http://other.example/"));
    EXPECT_NE(current_page_.address, "http://other.example/");
  }
}

TEST_F(ConnectorTest, AStopWhileALocalFileIsReadScansNothing) {
  const QString local = WritePage("large.html", LargePage(200, 64 * 1024));
  QTimer stopper;
  // The stop comes while the local file is still being read, so the connect scans nothing, keeps
  // no source and adds no history entry.
  QObject::connect(&stopper, &QTimer::timeout, &view_, [&] {
    if (!connector_->Connecting()) return;
    stopper.stop();
    shell_.Command().StopAction();
  });
  stopper.start(0);
  EXPECT_TRUE(Enter(local).IsStopped());
  EXPECT_EQ(workspace_.elements_list.Count(), 0);
  EXPECT_TRUE(current_page_.source.isEmpty());
  EXPECT_EQ(shell_.Status().Status(1), "Cancelled");
  EXPECT_TRUE(box_.Entries().isEmpty());

  // Read whole, the same file gives every link.
  EXPECT_TRUE(Enter(local).IsDone());
  // Read without a stop, the same file gives one row per link.
  EXPECT_EQ(workspace_.elements_list.Count(), 200);
}

TEST_F(ConnectorTest, TheFocusLeavingTheBoxTakesItsText) {
  box_.SetText("http://typed.example/");
  // Losing focus copies the box's text into the current page's address.
  connector_->AddressFocusLost();
  EXPECT_EQ(current_page_.address, "http://typed.example/");
}

TEST_F(ConnectorTest, PreviousAndNextDriveTheBrowser) {
  shell_.Command().GoBack();
  shell_.Command().GoForward();
  EXPECT_EQ(browser_.asked, (QStringList{"back", "forward"}));
}

TEST_F(ConnectorTest, AHoveredLinkSelectsItsRowAlone) {
  transfer_.pages[kPage] = kSource;
  Enter(kPage);
  RowList& rows = workspace_.elements_list;
  rows.SetSelected(0, true);
  // A status text naming a listed address, in any letter case, selects that row and deselects the
  // rest. A text naming no row leaves the selection as it is.
  emit browser_.StatusTextChange("HTTP://HOST/DIR/B.JPG");
  EXPECT_EQ(rows.SelectedRows(), QList<int>{1});
  emit browser_.StatusTextChange("http://host/dir/none.gif");
  emit browser_.StatusTextChange("Done");
  emit browser_.StatusTextChange("");
  EXPECT_EQ(rows.SelectedRows(), QList<int>{1});
}

// Going by the entries, an address found inside an existing entry, in any letter case, is not
// added. A longer address that contains an entry is added as its own entry.
TEST(AddressHistory, AnAddressInsideAnEntryIsNotAddedAgain) {
  AddressBox box;
  box.AddToHistory("http://host/dir/page.html");
  box.AddToHistory("http://host/dir");
  box.AddToHistory("HTTP://HOST/DIR/PAGE.HTML");
  box.AddToHistory("http://host/dir/page.html/more");
  box.AddToHistory("http://other/");
  EXPECT_EQ(box.Entries(), (QStringList{"http://other/", "http://host/dir/page.html/more",
                                        "http://host/dir/page.html"}));
}

TEST_F(ConnectorTest, TheListsOwnClicksAndKeys) {
  user_settings_.destination = dir_.path() + '/';
  PreviewState preview(user_settings_, store_);
  // A real RetrievalQueue over ParallelRetrieval, whose transfers are scripted and share
  // transfer_.on_file, so every address retrieved is recorded.
  ParallelRetrieval batch({operations_, user_settings_, shell_.Status(),
                           workspace_.ftp_credentials, ftp_sessions_, [this] {
                             auto transfer = std::make_unique<ScriptedTransfer>();
                             transfer->on_file = transfer_.on_file;
                             return transfer;
                           }});
  RetrievalQueue queue({user_settings_, shell_.Status(), shell_.Buttons(), prompter_, workspace_,
                        preview, batch});
  ElementListEvents events(shell_, workspace_.elements_list, queue);
  QStringList retrieved;
  transfer_.on_file = [&](const QString& address) {
    retrieved << address;
    EXPECT_FALSE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));  // busy meanwhile
  };
  int batches = 0;
  shell_.Command().SetHandler(Commands::Operation::RetrieveSelected, [&] { ++batches; });
  RowList& rows = workspace_.elements_list;

  shell_.Buttons().EnableButton(ToolbarButton::Retrieve, false);
  // A click on the list enables Retrieve again.
  events.Click();
  EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Retrieve));

  // A double click does nothing on an empty list or with no current row. While busy, it shows only
  // the wait text. Otherwise it retrieves the current row alone.
  events.DoubleClick();  // empty list
  EXPECT_TRUE(events.KeyDown(ListKey::SelectAll));
  rows.Append("http://h/a.gif");
  rows.Append("http://h/b.gif");
  events.DoubleClick();  // no current row
  rows.SetCurrentRow(1);
  {
    BusyScope busy(shell_.Buttons());
    events.DoubleClick();
    EXPECT_EQ(shell_.Status().Status(1), "Please wait or stop current transaction.");
  }
  events.DoubleClick();
  WaitFor([&] { return !queue.Running(); }, "the double-clicked row's retrieval");
  EXPECT_EQ(retrieved, QStringList{"http://h/b.gif"});
  EXPECT_TRUE(shell_.Buttons().ButtonEnabled(ToolbarButton::Connect));

  // The RetrieveSelected key runs the command handler once. Other keys are not handled and return
  // false. SelectAll selects every row.
  EXPECT_TRUE(events.KeyDown(ListKey::RetrieveSelected));
  EXPECT_FALSE(events.KeyDown(ListKey::Other));
  EXPECT_EQ(batches, 1);
  EXPECT_TRUE(events.KeyDown(ListKey::SelectAll));
  EXPECT_EQ(rows.SelectedCount(), 2);
}

}  // namespace
}  // namespace kelvane::testing
