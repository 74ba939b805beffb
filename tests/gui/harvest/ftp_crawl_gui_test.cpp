// An FTP crawl through the real window: what starts it, what the window shows
// while it runs and how it tells its end.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTcpServer>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/lists/list_file.h"
#include "core/lists/workspace.h"
#include "gui/gui_fixture.h"
#include "gui/harvest/address_list_pick.h"
#include "gui/tray_binding.h"
#include "support/ftp_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class FtpCrawlGuiTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    QList<ListRow> types;
    for (const char* wanted : {"txt", "zip"}) {
      ListRow type;
      type.text = QString::fromLatin1(wanted);
      type.number = 1;
      types.append(type);
    }
    ASSERT_TRUE(WriteListFile(home_.filePath("Filetypes.lst"), types));
  }

  // A window as an earlier crawl left it: the elements alone, the site's
  // address in the box and among the recent ones, between two others so that
  // the box's list does not show it first in either order.
  void StartAfterACrawlOf(const QString& address) {
    SeedUsedBefore();
    Seed("EnableBrowser", "0");
    Seed("IP", address);
    if (!address.isEmpty())
      Seed("RecentAddresses", "http://older.example/\n" + address + "\nhttp://newer.example/");
    ASSERT_TRUE(Start());
  }

  void StartServedTree(const FtpAccount& account = {}) {
    ASSERT_TRUE(tree_.isValid());
    for (const char* dir : {"pub/sub1/deeper", "pub/sub2", "pub/sub3", "home/alice"})
      ASSERT_TRUE(QDir().mkpath(tree_.filePath(QString::fromLatin1(dir))));
    for (const char* file : {"a.txt", "pub/b.zip", "pub/sub1/c.txt", "pub/sub2/d.txt"}) {
      QFile out(tree_.filePath(QString::fromLatin1(file)));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write("x\n");
    }
    QString error;
    ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error, account)) << error.toStdString();
  }
  QString Site(const QString& login = QString()) const {
    return "ftp://" + login + QStringLiteral("127.0.0.1:%1/").arg(server_.Port());
  }

  QLineEdit* Edit() const { return window_->AddressBox()->lineEdit(); }
  QString StatusLine() const { return Find<QLabel>("statbarPanel1")->text(); }
  QString DetailPane() const { return Find<QLabel>("statbarPanel2")->text(); }

  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  // A click in the middle of `target`; the press gives the focus as the
  // widget's policy says.
  static void Click(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  }
  // The address box loses the focus, as to a click elsewhere.
  void LeaveAddressBox(Qt::FocusReason reason) const {
    QFocusEvent focus_in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(Edit(), &focus_in);
    QFocusEvent focus_out(QEvent::FocusOut, reason);
    QApplication::sendEvent(Edit(), &focus_out);
  }

  bool PressEnterAndWait() {
    bool ended = false;
    const QMetaObject::Connection watch = QObject::connect(
        &engine_->connector, &Connector::ConnectStepEnded, window_, [&ended] { ended = true; });
    Key(Edit(), Qt::Key_Return);
    const bool seen = WaitFor([&ended] { return ended; }, "the connect step");
    QObject::disconnect(watch);
    return seen;
  }
  bool Enter(const QString& address) {
    Edit()->setText(address);
    return PressEnterAndWait();
  }

  QStringList Recent() const { return engine_->address_box.Entries(); }

  QTemporaryDir tree_;
  FtpTestServer server_;
};

// Clicks, focus changes and keys that are no Connect, Enter or pick leave the
// stored FTP site alone; Enter then reaches it, so the site was there to reach.
TEST_F(FtpCrawlGuiTest, NoClickOrKeyButTheUsersConnectReachesTheStoredSite) {
  QString error;
  ASSERT_TRUE(server_.StartScripted(R"({"replies": {"USER": "530 Not here."}})", &error))
      << error.toStdString();
  const QString site = Site();
  StartAfterACrawlOf(site);
  ASSERT_EQ(Edit()->text(), site);
  ASSERT_EQ(window_->AddressBox()->count(), 4);
  int connects = 0;
  QObject::connect(&engine_->connector, &Connector::ConnectStepEnded, window_,
                   [&connects] { ++connects; });
  window_->activateWindow();
  RunEventsUntil([this] { return window_->isActiveWindow(); }, 2000);
  Edit()->setFocus(Qt::OtherFocusReason);

  QAbstractItemView* elements = window_->ElementsView();
  Click(elements->viewport());
  LeaveAddressBox(Qt::MouseFocusReason);
  LeaveAddressBox(Qt::TabFocusReason);
  LeaveAddressBox(Qt::ActiveWindowFocusReason);
  Click(window_->menuBar());
  Key(window_->menuBar(), Qt::Key_Escape);
  // The arrow keys step through the recent addresses (here back to the
  // site's); Tab leaves the box.
  Edit()->setFocus(Qt::OtherFocusReason);
  Key(Edit(), Qt::Key_Up);
  Key(Edit(), Qt::Key_Down);
  ASSERT_EQ(Edit()->text(), site);
  Key(Edit(), Qt::Key_Tab);
  Key(elements, Qt::Key_Down);
  Click(elements->viewport());
  Click(Edit());
  Click(window_->FilesView()->viewport());
  RunEventsUntil([] { return false; }, 1500);
  EXPECT_EQ(server_.ReceivedCommands(), QStringList());
  EXPECT_EQ(connects, 0);
  EXPECT_FALSE(engine_->crawler.Running());
  EXPECT_EQ(Edit()->text(), site);

  ASSERT_TRUE(PressEnterAndWait());
  // TLS is asked for first, as the default setting says; this server has none.
  EXPECT_EQ(server_.ReceivedCommands().mid(0, 2), QStringList({"AUTH TLS", "USER anonymous"}));
}

// The elements list shows the rows as they are found, over no other list;
// the status line counts the directories.
TEST_F(FtpCrawlGuiTest, TheElementsListFillsWhileTheStatusLineCountsTheDirectories) {
  StartServedTree();
  StartAfterACrawlOf(QString());
  engine_->workspace.elements_list.Append("http://earlier.example/old.gif");
  QAbstractItemView* elements = window_->ElementsView();
  const QList<QListView*> lists = window_->findChildren<QListView*>();

  QStringList counts;
  int rows_seen_while_listing = 0;
  bool only_the_elements_shown = true;
  bool elements_painted = true;
  QObject::connect(&shell_->Status(), &StatusModel::StatusChanged, window_,
                   [&](int panel, const QString& text) {
                     if (panel != 1 || !text.startsWith(QLatin1String("Directories: "))) return;
                     counts << StatusLine();
                     rows_seen_while_listing =
                         qMax(rows_seen_while_listing, elements->model()->rowCount());
                     elements_painted &= elements->isVisible() && elements->updatesEnabled();
                     for (QListView* list : window_->findChildren<QListView*>())
                       if (list->isVisible() && list != elements && list != window_->FilesView())
                         only_the_elements_shown = false;
                   });
  ASSERT_TRUE(Enter(Site()));

  EXPECT_EQ(window_->findChildren<QListView*>(), lists);  // no list was added for the crawl
  EXPECT_TRUE(only_the_elements_shown);
  EXPECT_TRUE(elements_painted);
  ASSERT_EQ(counts.size(), 9);  // the start, then each of the eight directories
  EXPECT_EQ(counts.first(), "Directories: 0 listed, 1 left");
  EXPECT_EQ(counts.at(1), "Directories: 1 listed, 2 left");  // "/" holds pub and home
  EXPECT_EQ(counts.last(), "Directories: 8 listed, 0 left");
  EXPECT_GT(rows_seen_while_listing, 0);
  EXPECT_EQ(elements->model()->rowCount(), 4);
  EXPECT_FALSE(engine_->workspace.elements_list.Find("http://earlier.example/old.gif") >= 0);
  EXPECT_EQ(StatusLine(), "Done");
  EXPECT_EQ(DetailPane(), "");
}

// A refused log-in, a refused port and a stop each say so on the status
// line; only a site that took the log-in joins the recent addresses.
TEST_F(FtpCrawlGuiTest, FailuresAndAStopSayWhatHappenedAndOnlyAReachedSiteIsRemembered) {
  StartServedTree({"alice", "Secret", "/home/alice"});
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 closed_port = closed.serverPort();
  closed.close();
  StartAfterACrawlOf(QString());
  const QString refused_port = QStringLiteral("ftp://127.0.0.1:%1/").arg(closed_port);

  ASSERT_TRUE(Enter(Site("alice:wrong@")));
  EXPECT_EQ(StatusLine(), "Log-in refused by 127.0.0.1: 530 Authentication failed.");
  ASSERT_TRUE(Enter(refused_port));
  EXPECT_TRUE(StatusLine().startsWith(
      QStringLiteral("Cannot connect to 127.0.0.1:%1: ").arg(closed_port)))
      << StatusLine().toStdString();
  EXPECT_NE(StatusLine(), QStringLiteral("Cannot connect to 127.0.0.1:%1: ").arg(closed_port));
  EXPECT_EQ(Recent(), QStringList());

  // Stop after the second directory's listing.
  QMetaObject::Connection stopper = QObject::connect(
      &shell_->Status(), &StatusModel::StatusChanged, window_,
      [this](int panel, const QString& text) {
        if (panel == 1 && text.startsWith(QLatin1String("Directories: 2 listed")))
          QMetaObject::invokeMethod(&shell_->Command(), &Commands::StopAction,
                                    Qt::QueuedConnection);
      });
  ASSERT_TRUE(Enter(Site()));
  QObject::disconnect(stopper);
  const int listed = engine_->workspace.listed_directories.Count();
  EXPECT_GE(listed, 2);
  EXPECT_EQ(StatusLine(), QStringLiteral("Stopped: %1 of %2 directories listed")
                              .arg(listed)
                              .arg(listed + engine_->workspace.crawl_queue.Count()));
  EXPECT_GT(engine_->workspace.crawl_queue.Count(), 0);
  EXPECT_EQ(Recent(), QStringList{Site()});

  ASSERT_TRUE(Enter(Site("alice:Secret@")));
  EXPECT_EQ(StatusLine(), "Done");
  EXPECT_EQ(Recent(), (QStringList{Site("alice@"), Site()}));  // newest first
}

// "Clear recent" ends the drop-down list; picking it empties the list and
// keeps the box's text, and connects nowhere.
TEST_F(FtpCrawlGuiTest, ClearRecentEmptiesTheListAndConnectsNowhere) {
  SeedUsedBefore();
  Seed("EnableBrowser", "0");
  Seed("RecentAddresses", "ftp://127.0.0.1:1/\nhttp://older.example/\nhttp://newer.example/");
  ASSERT_TRUE(Start());
  QComboBox* box = window_->AddressBox();
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(0), "http://newer.example/");
  EXPECT_EQ(box->itemText(3), "Clear recent");
  // The arrow keys step through the addresses and stop at the last.
  for (int step = 0; step < 5; ++step) Key(Edit(), Qt::Key_Down);
  EXPECT_EQ(Edit()->text(), "ftp://127.0.0.1:1/");
  Edit()->setText("http://typed.example/");

  PickFromDropDown(*box, 3);
  DrainEvents();
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(Edit()->text(), "http://typed.example/");
  EXPECT_EQ(engine_->address_box.Text(), "http://typed.example/");
  EXPECT_FALSE(engine_->connector.Connecting());
  ASSERT_TRUE(Close());
  EXPECT_EQ(Stored("RecentAddresses"), "");
}

// A crawl that ends in sight leaves no tray notice; one that ends while the
// window is hidden leaves one with the count of the elements it found.
TEST_F(FtpCrawlGuiTest, ACrawlEndedOutOfSightLeavesATrayNoticeWithItsCount) {
  StartServedTree();
  StartAfterACrawlOf(QString());
  ASSERT_TRUE(Enter(Site()));
  WaitFor([this] { return !engine_->crawler.Running(); }, "the crawl in sight to end", 30000);
  EXPECT_EQ(program_->tray.LastNotice(), "");

  // Hidden from the tray's menu as the crawl lists its first directory.
  bool hidden = false;
  QObject::connect(&shell_->Status(), &StatusModel::StatusChanged, window_,
                   [&](int panel, const QString& text) {
                     if (hidden || panel != 1 || !text.startsWith(QLatin1String("Directories: ")))
                       return;
                     hidden = true;
                     Find<QAction>("trayShowHide")->trigger();
                   });
  ASSERT_TRUE(Enter(Site()));
  WaitFor([this] { return !engine_->crawler.Running(); }, "the hidden crawl to end", 30000);
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(program_->tray.LastNotice(), "Crawl ended: 4 elements");
  Find<QAction>("trayShowHide")->trigger();
  DrainEvents();
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace kelvane::testing
