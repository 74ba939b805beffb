#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <optional>
#include <memory>

#include "core/lists/list_file.h"
#include "core/lists/row_list.h"
#include "core/lists/workspace.h"
#include "core/setup/setup_state.h"
#include "gui/harvest/address_list_pick.h"
#include "gui/gui_fixture.h"
#include "gui/harvest_window_binding.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class HarvestGuiTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    QList<ListRow> rows;
    for (const char* wanted : {"gif", "zip", "html"}) rows.append(ListRow{wanted, {}, 1});
    ASSERT_TRUE(WriteListFile(home_.filePath("Filetypes.lst"), rows));
  }
  void TearDown() override {
    GuiFixture::TearDown();
  }

  void StartHarvest(const char* view_mode = "3") {
    SeedUsedBefore();
    Seed("EnableBrowser", view_mode);
    ASSERT_TRUE(Start());
  }
  void StartServer() {
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
  }

  QLineEdit* Edit() { return window_->AddressBox()->lineEdit(); }
  void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
  }
  // Types the address and presses Enter; waits for the connect step to end.
  bool Enter(const QString& address) {
    Edit()->setText(address);
    Key(Edit(), Qt::Key_Return);
    return WaitForConnect();
  }
  bool WaitForConnect() {
    int ended = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &engine_->connector, &Connector::ConnectStepEnded, window_, [&ended] { ++ended; });
    const bool seen = WaitFor([&ended] { return ended > 0; });
    QObject::disconnect(counting);  // `ended` goes with this call
    return seen;
  }
  QStringList RowTexts() const {
    QStringList texts;
    for (int row = 0; row < engine_->workspace.elements_list.Count(); ++row)
      texts << engine_->workspace.elements_list.Text(row);
    return texts;
  }
  QString Status1() const { return shell_->Status().Status(1); }

  HttpTestServer server_;
};

const QByteArray kIndex =
    "<html><body><a href='a.gif'>a</a> <a href='pack.zip'>z</a> "
    "<a id='next' href='next.html'>next</a> <a href='style.css'>c</a> <p>end</p></body></html>";
const QByteArray kNext =
    "<html><body><a href='b.gif'>b</a> <a href='A.GIF'>again</a> <p>end</p></body></html>";

TEST_F(HarvestGuiTest, AWebPageOpenedInTheBrowserFillsTheList) {
  StartServer();
  server_.WriteFile("index.html", kIndex);
  server_.WriteFile("next.html", kNext);
  StartHarvest();
  const QString page = server_.Url("/index.html").toString();
  ASSERT_TRUE(Enter(page));

  const QString base = server_.Url("/").toString();
  EXPECT_EQ(RowTexts(), (QStringList{base + "a.gif", base + "pack.zip", base + "next.html"}));
  EXPECT_EQ(Status1(), "Done");
  EXPECT_EQ(window_->Browser()->url().toString(), page);
  EXPECT_EQ(shell_->Status().HeaderText(StatusModel::Header::Elements), "  Elements (3)");
  EXPECT_TRUE(shell_->Buttons().ButtonEnabled(ToolbarButton::Connect));
  EXPECT_TRUE(window_->ElementsView()->isVisible());
  EXPECT_TRUE(window_->Browser()->isVisible());
  // The page, then "Clear recent".
  EXPECT_EQ(window_->AddressBox()->count(), 2);
  EXPECT_EQ(window_->AddressBox()->itemText(1), "Clear recent");
  EXPECT_EQ(window_->AddressBox()->currentText(), page);

  // A link followed inside the browser adds its page's elements to the same list.
  window_->Browser()->page()->runJavaScript("document.getElementById('next').click();");
  ASSERT_TRUE(WaitFor([this] {
    return engine_->workspace.elements_list.Count() == 4 && !engine_->scan.Running();
  }));
  EXPECT_EQ(engine_->workspace.elements_list.Text(3), base + "b.gif");
  EXPECT_EQ(window_->AddressBox()->currentText(), base + "next.html");
  EXPECT_EQ(window_->AddressBox()->count(), 3);
  EXPECT_EQ(window_->AddressBox()->itemText(0), base + "next.html");  // newest first
  EXPECT_EQ(shell_->Status().HeaderText(StatusModel::Header::Elements), "  Elements (4)");

  // Picking the first page from the box's list opens it afresh.
  PickFromDropDown(*window_->AddressBox(), 1);
  ASSERT_TRUE(WaitForConnect());
  EXPECT_EQ(window_->AddressBox()->currentText(), page);
  EXPECT_EQ(RowTexts(), (QStringList{base + "a.gif", base + "pack.zip", base + "next.html"}));
}

TEST_F(HarvestGuiTest, APageReachedThroughARedirectIsResolvedShownAndRememberedAsItAnswered) {
  StartServer();
  // Asked for without its "/", the folder's page answers from "/new/dir/".
  server_.WriteFile("new/dir/index.html", "<a href='../up.zip'>up</a> <img src='pic.gif'> end");
  StartHarvest();
  ASSERT_TRUE(Enter(server_.Url("/new/dir").toString()));

  const QString answered = server_.Url("/new/dir/").toString();
  EXPECT_EQ(RowTexts(), (QStringList{server_.Url("/new/up.zip").toString(), answered + "pic.gif"}));
  EXPECT_EQ(window_->AddressBox()->currentText(), answered);
  ASSERT_EQ(window_->AddressBox()->count(), 2);
  EXPECT_EQ(window_->AddressBox()->itemText(0), answered);
  EXPECT_EQ(current_page_.address, answered);
}

TEST_F(HarvestGuiTest, StopDuringASlowPageCancelsAndScansNothing) {
  StartServer();
  StartHarvest();
  // A page whose server never answers; Stop is pressed while the connect waits.
  bool busy_meanwhile = false;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, window_, [&] {
    if (!Status1().startsWith("Connecting to ")) return;
    stopper.stop();
    busy_meanwhile = !shell_->Buttons().ButtonEnabled(ToolbarButton::Connect) &&
                     shell_->Buttons().ButtonEnabled(ToolbarButton::Stop);
    shell_->Command().ToolbarClicked(ToolbarButton::Stop);
  });
  stopper.start(10);
  ASSERT_TRUE(Enter(server_.Url("/silent").toString()));

  EXPECT_TRUE(busy_meanwhile);
  EXPECT_EQ(Status1(), "Cancelled");
  EXPECT_EQ(engine_->workspace.elements_list.Count(), 0);
  EXPECT_FALSE(engine_->transfer.StillExecuting());
  EXPECT_TRUE(shell_->Buttons().ButtonEnabled(ToolbarButton::Connect));
  EXPECT_EQ(shell_->Status().ProgressValue(), 0);
}

TEST_F(HarvestGuiTest, AnFtpAddressWithTheBrowserShownIsRefusedAndTheListKept) {
  StartHarvest("2");
  engine_->workspace.elements_list.Append("http://h/found.gif");
  ASSERT_TRUE(Enter("ftp.example.org"));
  ASSERT_FALSE(prompter_.AskedBoxes().isEmpty());
  EXPECT_EQ(prompter_.AskedBoxes().last().kind, ScriptedPrompter::Kind::Critical);
  EXPECT_EQ(prompter_.AskedBoxes().last().text,
            "Cannot access this feature with browser window on.  Please turn only elements "
            "window on.  F6 switches the browser off (with the browser alone, F7 shows the "
            "elements first).");
  EXPECT_EQ(current_page_.address, "ftp://ftp.example.org");
  EXPECT_EQ(RowTexts(), QStringList{"http://h/found.gif"});
}

TEST_F(HarvestGuiTest, TheAddressBoxSelectsOnFocusAndGivesItsTextOnLeaving) {
  StartHarvest();
  Edit()->setText("http://typed.example/");
  Edit()->setCursorPosition(5);
  QFocusEvent focus_in(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(Edit(), &focus_in);
  ASSERT_TRUE(WaitFor([this] {
    return Edit()->selectedText() == "http://typed.example/" && Edit()->cursorPosition() == 0;
  }));
  QFocusEvent focus_out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(Edit(), &focus_out);
  EXPECT_EQ(current_page_.address, "http://typed.example/");
}

// What the user typed stays in the box, and the status line names it once.
TEST_F(HarvestGuiTest, TextThatIsNoAddressStaysInTheBoxAndIsNamedOnce) {
  StartHarvest();
  ASSERT_TRUE(Enter("hello world"));
  EXPECT_EQ(Edit()->text(), "hello world");
  EXPECT_EQ(Status1(), "Not a web or FTP address: hello world");
  EXPECT_NE(window_->Browser()->url().toString(), "about:blank");
}

// A remembered page is offered below the box as the user types; Enter sends
// what was typed, not the page.
TEST_F(HarvestGuiTest, CompletionNeverChangesWhatEnterSends) {
  StartServer();
  server_.WriteFile("index.html", kIndex);
  StartHarvest();
  const QString page = server_.Url("/index.html").toString();
  ASSERT_TRUE(Enter(page));
  ASSERT_EQ(window_->AddressBox()->count(), 2);  // the page, then "Clear recent"
  EXPECT_EQ(window_->AddressBox()->completer()->model()->rowCount(), 1);  // only the page

  window_->AddressBox()->setFocus();
  Edit()->clear();
  QTest::keyClicks(Edit(), "http://");
  EXPECT_EQ(Edit()->text(), "http://");
  QTest::keyClick(Edit(), Qt::Key_Return);
  ASSERT_TRUE(WaitForConnect());
  EXPECT_EQ(Status1(), "Not a complete address: http://");
  EXPECT_EQ(Edit()->text(), "http://");
}

// A row dragged from the list onto the box replaces its text.
TEST_F(HarvestGuiTest, AnAddressDroppedOnTheBoxReplacesItsText) {
  StartHarvest();
  const QString dragged = "http://127.0.0.1:18080/bbc-1.html";
  for (const bool as_url : {true, false}) {
    SCOPED_TRACE(as_url);
    Edit()->setText("http://127.0.0.1:18080/gallery.html");
    Edit()->setCursorPosition(18);
    QMimeData data;
    if (as_url) data.setUrls({QUrl(dragged)});
    data.setText(dragged + "\nhttp://127.0.0.1:18080/second.html");
    const QPoint middle = Edit()->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(Edit(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(Edit(), &drop);
    EXPECT_EQ(Edit()->text(), dragged);
    EXPECT_EQ(engine_->address_box.Text(), dragged);
  }
  EXPECT_EQ(shell_->Status().Status(1), QString());  // dropped, not opened
}

// The box fills the window's width up to the preview picture, follows a
// resize, and is as high as its font needs.
TEST_F(HarvestGuiTest, TheAddressBoxGrowsWithTheWindowAndShowsWholeLetters) {
  StartHarvest();
  QComboBox* box = window_->AddressBox();
  window_->resize(600, window_->height());
  DrainEvents();
  const int narrow = box->width();
  window_->resize(700, window_->height());
  DrainEvents();
  EXPECT_EQ(box->width(), narrow + 100);
  EXPECT_GE(box->height(), box->sizeHint().height());
  EXPECT_LE(box->geometry().bottom(), box->parentWidget()->height());
}

// The box shows a login as "user@host"; the connection still has the password.
TEST_F(HarvestGuiTest, AfterACrawlTheBoxShowsTheLoginWithoutItsPassword) {
  QTemporaryDir tree;
  ASSERT_TRUE(QDir().mkpath(tree.filePath("home/alice/pub")));
  QFile file(tree.filePath("home/alice/pub/a.zip"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("zip");
  file.close();
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartPyftpdlib(tree.path(), &error, {"alice", "secret99", "/home/alice"}))
      << error.toStdString();
  StartHarvest("0");
  const QString site = QStringLiteral("ftp://alice:secret99@127.0.0.1:%1/").arg(ftp.Port());
  ASSERT_TRUE(Enter(site));
  ASSERT_TRUE(WaitFor([this] { return !engine_->crawler.Running(); }, "the crawl"));
  EXPECT_TRUE(RowTexts().join(' ').contains("a.zip")) << RowTexts().join(' ').toStdString();
  const QString shown = QStringLiteral("ftp://alice@127.0.0.1:%1/").arg(ftp.Port());
  EXPECT_EQ(Edit()->text(), shown);
  EXPECT_FALSE(window_->AddressBox()->itemText(0).contains("secret99"));

  // Entered again as shown, the crawl logs in with the password kept in memory.
  engine_->workspace.elements_list.Clear();
  ASSERT_TRUE(Enter(shown));
  ASSERT_TRUE(WaitFor([this] { return !engine_->crawler.Running(); }, "the second crawl"));
  EXPECT_TRUE(RowTexts().join(' ').contains("a.zip"));
}

// Escape stops what runs; with nothing running it stops nothing.
TEST_F(HarvestGuiTest, EscapeStopsTheRunningConnect) {
  StartServer();
  StartHarvest();
  QAction* stop = Find<QAction>("menuStop");
  ASSERT_NE(stop, nullptr);
  EXPECT_FALSE(stop->isEnabled());
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, window_, [&] {
    if (!Status1().startsWith("Connecting to ")) return;
    stopper.stop();
    EXPECT_TRUE(stop->isEnabled());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window_,
                    Qt::Key_Escape);
  });
  stopper.start(10);
  window_->activateWindow();
  window_->AddressBox()->setFocus();
  ASSERT_TRUE(Enter(server_.Url("/silent").toString()));
  EXPECT_FALSE(stopper.isActive());
  EXPECT_EQ(Status1(), "Cancelled");
  EXPECT_FALSE(engine_->transfer.StillExecuting());
  EXPECT_FALSE(stop->isEnabled());
}

// Where Tab takes the focus, from the address box round to it again.
QStringList TabRound(MainWindow* window, int presses) {
  QStringList visited;
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return visited << "nowhere";
    QTest::keyClick(focus, Qt::Key_Tab);
    DrainEvents();
    focus = QApplication::focusWidget();
    if (focus == nullptr) {
      visited << "nowhere";
    } else if (window->Browser()->isAncestorOf(focus) || focus == window->Browser()) {
      visited << "browser";
    } else if (focus == window->AddressBox() || window->AddressBox()->isAncestorOf(focus)) {
      visited << "address";
    } else {
      visited << focus->objectName();
    }
  }
  return visited;
}

class TabRoundTest : public HarvestGuiTest {
 protected:
  // From the address box, Tab visits `round`; a page whose links are rows is
  // open, and the browser must not select one as the focus passes through it.
  void ExpectRound(const char* view_mode, const QStringList& round, bool queue_shown = false) {
    StartServer();
    server_.WriteFile("index.html", kIndex);
    StartHarvest(view_mode);
    if (queue_shown) Find<QAction>("menuQueue")->trigger();
    window_->activateWindow();
    ASSERT_TRUE(Enter(server_.Url("/index.html").toString()));
    ASSERT_EQ(engine_->workspace.elements_list.Count(), 3);
    engine_->workspace.elements_list.DeselectAll();
    Find<QAction>("focusAddress")->trigger();
    EXPECT_EQ(TabRound(window_, int(round.size())), round);
    EXPECT_EQ(engine_->workspace.elements_list.SelectedCount(), 0);
  }
};

TEST_F(TabRoundTest, WithTheBrowserHiddenTabSkipsIt) {
  ExpectRound("0", {"elements_list", "files_list", "address", "elements_list"});
}

TEST_F(TabRoundTest, WithTheBrowserShownTabPassesThroughItToTheFiles) {
  ExpectRound("2", {"elements_list", "browser", "files_list", "address", "elements_list"});
}

TEST_F(TabRoundTest, WithTheTransferQueueShownTabReachesItAfterTheFiles) {
  ExpectRound("0", {"elements_list", "files_list", "transfer_queue", "address", "elements_list"},
              true);
}

TEST_F(HarvestGuiTest, TheElementsListShowsAndTakesTheRowsSelection) {
  StartHarvest("0");
  const QString page_path = home_.filePath("page.html");
  QFile file(page_path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<a href='one.gif'>1</a> <a href='two.gif'>2</a> <a href='three.zip'>3</a> end");
  file.close();
  ASSERT_TRUE(Enter("file://" + page_path));
  ASSERT_EQ(engine_->workspace.elements_list.Count(), 3);
  QTableView* view = window_->ElementsView();
  EXPECT_EQ(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

  Key(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(engine_->workspace.elements_list.SelectedCount(), 3);
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 3);

  // A hovered link in the browser selects its row alone, in the view too.
  emit program_->browser.StatusTextChange("file://" + home_.filePath("two.gif"));
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), QList<int>{1});
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(view->selectionModel()->selectedRows()[0].row(), 1);

  view->selectionModel()->select(view->model()->index(2, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), (QList<int>{1, 2}));

  int batches = 0;
  shell_->Command().SetHandler(Commands::Operation::RetrieveSelected, [&] { ++batches; });
  Key(view, Qt::Key_F2);
  EXPECT_EQ(batches, 1);

  // A double-click retrieves its row into the destination.
  ASSERT_TRUE(QDir().mkpath(home_.filePath("dest")));
  user_settings_.destination = home_.filePath("dest") + '/';
  QFile one(home_.filePath("one.gif"));
  ASSERT_TRUE(one.open(QIODevice::WriteOnly));
  one.write("GIF89a");
  one.close();
  const RowList& retrieved = engine_->workspace.files_list;
  view->setCurrentIndex(view->model()->index(0, 0));
  std::optional<BusyScope> busy(std::in_place, shell_->Buttons());
  const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &twice);
  EXPECT_EQ(Status1(), "Please wait or stop current transaction.");
  EXPECT_EQ(retrieved.Count(), 0);
  busy.reset();
  QApplication::sendEvent(view->viewport(), &twice);
  // The retrieval starts and returns; its file comes from the event loop.
  WaitFor([&] { return !engine_->queue.Running(); }, "the double-clicked row's retrieval");
  ASSERT_EQ(retrieved.Count(), 1);
  EXPECT_EQ(retrieved.Text(0), "one.gif");
  EXPECT_TRUE(QFile::exists(home_.filePath("dest/one.gif")));
}

}  // namespace
}  // namespace kelvane::testing
