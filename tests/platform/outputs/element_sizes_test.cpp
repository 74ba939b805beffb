#include "core/harvest/element_sizes.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include "core/address/ftp_credentials.h"
#include "core/lists/row_list.h"
#include "core/net/ftp_session_pool.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_http_client.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/operation_run.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using testing::HttpTestProxy;
using testing::HttpTestServer;

constexpr qint64 kFiveGiB = 5LL << 30;

TEST(SizeTextTest, AnnotationAndTotalRoundHalvesToEven) {
  struct Case {
    qint64 bytes;
    const char* annotation;
    const char* total;
  };
  const Case cases[] = {
      {0, " (0 bytes)", "0k total"},
      {1, " (1 byte)", "0k total"},
      {126, " (126 bytes)", "0.1k total"},
      {300, " (300 bytes)", "0.3k total"},
      {512, " (512 bytes)", "0.5k total"},
      {513, " (1k)", "0.5k total"},
      {1536, " (2k)", "1.5k total"},          // 1.5 goes up to the even 2
      {2560, " (2k)", "2.5k total"},          // 2.5 goes down to the even 2
      {12800, " (12k)", "12.5k total"},
      {13824, " (14k)", "13.5k total"},
      {26924, " (26k)", "26.3k total"},
      {3072, " (3k)", "3k total"},            // no trailing zero
      {1048474, " (1024k)", "1023.9k total"},
      {kFiveGiB, " (5242880k)", "5242880k total"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeAnnotation(c.bytes), QString::fromLatin1(c.annotation)) << c.bytes;
    EXPECT_EQ(SizeTotalText(c.bytes), QString::fromLatin1(c.total)) << c.bytes;
  }
}

class ElementSizesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    QString error;
    if (!server_->Start(&error)) start_error_ = error;
    server_->WriteFile("a.gif", QByteArray(300, 'a'));
    server_->WriteFile("b.gif", QByteArray(12800, 'b'));
    server_->WriteFile("c.gif", QByteArray(13824, 'c'));
    server_->WriteFile("h512.gif", QByteArray(512, 'h'));
    server_->WriteFile("h513.gif", QByteArray(513, 'h'));
    server_->WriteFile("empty.gif", QByteArray());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString();
    QObject::connect(&http_, &HttpClient::StateChanged, [this] { ++state_changes_; });
    // Every row the check selects, in order.
    QObject::connect(&rows_, &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
                       if (roles.contains(RowList::SelectedRole) && rows_.Selected(first.row())) {
                         selections_.push_back(first.row());
                       }
                     });
  }

  QString Address(const QString& path) const { return server_->Url(path).toString(); }
  void AddRows(const QStringList& paths) {
    for (const QString& path : paths) rows_.Append(Address(path));
  }
  QStringList Texts() const {
    QStringList texts;
    for (int row = 0; row < rows_.Count(); ++row) {
      texts << rows_.ShownText(row);
      // The size is the row's, never part of its address.
      EXPECT_FALSE(rows_.Text(row).contains(" (")) << rows_.Text(row).toStdString();
    }
    return texts;
  }
  // The row addresses with their expected annotations.
  QStringList Annotated(const QList<std::pair<QString, QString>>& rows) const {
    QStringList texts;
    for (const auto& [path, annotation] : rows) texts << Address(path) + annotation;
    return texts;
  }
  // Starts the check and waits for its end.
  void CheckSizes() { testing::RunToEnd(sizes_, "the size check", 60000); }
  void ExpectCheckEnded() {
    EXPECT_EQ(status_.Status(1), "Done.");
    EXPECT_FALSE(buttons_.Busy());
    EXPECT_FALSE(sizes_.SizeProbeOn());
    EXPECT_EQ(rows_.SelectedRows(), QList<int>{0});
    EXPECT_TRUE(buttons_.ButtonEnabled(ToolbarButton::Connect));
    EXPECT_TRUE(http_.IsIdle());
  }

  static inline HttpTestServer* server_ = nullptr;
  static inline QString start_error_;
  Operations operations_;
  UserSettings user_settings_;
  CommandState buttons_;
  StatusModel status_;
  RowList rows_;
  NetworkHttpClient http_;
  FtpSessionPool sessions_{[] { return std::make_unique<FtpEngine>(); }};
  FtpCredentials credentials_;
  ElementSizes sizes_{operations_, user_settings_, buttons_, status_,
                      rows_, http_, {nullptr, sessions_, credentials_}};
  int state_changes_ = 0;
  std::vector<int> selections_;
};

TEST_F(ElementSizesTest, ThreeRowsGetTheirAnnotationsAndTheTotal) {
  AddRows({"/a.gif", "/b.gif", "/c.gif"});
  rows_.SetSelected(2, true);  // a selection from before is replaced at the end
  selections_.clear();
  std::vector<bool> list_busy_seen;
  QObject::connect(&http_, &HttpClient::StateChanged,
                   [this, &list_busy_seen] { list_busy_seen.push_back(buttons_.Busy()); });

  CheckSizes();

  EXPECT_EQ(Texts(), Annotated({{"/a.gif", " (300 bytes)"},
                                {"/b.gif", " (12k)"},
                                {"/c.gif", " (14k)"}}));
  EXPECT_EQ(status_.Status(2), "26.3k total");
  EXPECT_EQ(selections_, (std::vector<int>{0, 1, 0}));  // row 2 was selected already
  EXPECT_EQ(std::count(list_busy_seen.begin(), list_busy_seen.end(), false), 0);
  ExpectCheckEnded();
}

TEST_F(ElementSizesTest, AnEmailRowIsNeitherAskedForNorAnnotated) {
  rows_.Append("mailto:joe@example.org");
  AddRows({"/a.gif"});
  rows_.Append("MAILTO:Jo@example.org?subject=a.b");
  CheckSizes();
  EXPECT_EQ(Texts(), QStringList({"mailto:joe@example.org", Address("/a.gif") + " (300 bytes)",
                                  "MAILTO:Jo@example.org?subject=a.b"}));
  EXPECT_EQ(status_.Status(2), "0.3k total");
  ExpectCheckEnded();
}

TEST_F(ElementSizesTest, SizesAtTheEdgesCountedOrAnnounced) {
  AddRows({"/h512.gif", "/h513.gif", "/chunked/5000", "/empty.gif", "/large/2000000"});
  CheckSizes();
  EXPECT_EQ(Texts(), Annotated({{"/h512.gif", " (512 bytes)"},
                                {"/h513.gif", " (1k)"},
                                {"/chunked/5000", " (5k)"},  // no length: bytes counted
                                {"/empty.gif", " (0 bytes)"},
                                {"/large/2000000", " (1953k)"}}));
  EXPECT_EQ(selections_, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  ExpectCheckEnded();
}

// A size that can't be had is no size of 0: the row stays bare, the total
// counts only what is known, and the end says how many are unknown and why.
TEST_F(ElementSizesTest, SizesThatCannotBeHadLeaveTheRowBareAndAreCounted) {
  AddRows({"/status/404", "/a.gif"});
  rows_.Append("http://127.0.0.1:1/refused.gif");  // nothing listens there
  CheckSizes();
  EXPECT_EQ(Texts(), (QStringList{Address("/status/404"), Address("/a.gif") + " (300 bytes)",
                                  "http://127.0.0.1:1/refused.gif"}));
  EXPECT_EQ(rows_.Size(0), -1);
  EXPECT_EQ(status_.Status(2), "0.3k total");
  EXPECT_EQ(status_.Status(1), "Done. 2 sizes unknown");
  const QList<ElementSizes::UnknownSize>& unknown = sizes_.UnknownSizes();
  ASSERT_EQ(unknown.size(), 2);
  EXPECT_EQ(unknown[0].address, Address("/status/404"));
  EXPECT_TRUE(unknown[0].reason.startsWith("HTTP 404")) << unknown[0].reason.toStdString();
  EXPECT_EQ(unknown[1].address, "http://127.0.0.1:1/refused.gif");
  EXPECT_TRUE(unknown[1].reason.contains("refused", Qt::CaseInsensitive))
      << unknown[1].reason.toStdString();
  EXPECT_EQ(ElementSizes::DoneText(1), "Done. 1 size unknown");
}

TEST_F(ElementSizesTest, ANewCheckWithNoSizeKnownShowsNoEarlierTotal) {
  status_.SetStatus(2, "524.5k total");  // the last page's
  rows_.Append("http://127.0.0.1:1/refused.gif");
  CheckSizes();
  EXPECT_EQ(status_.Status(1), "Done. 1 size unknown");
  EXPECT_EQ(status_.Status(2), "");
}

TEST_F(ElementSizesTest, ASizeAnnouncedInTheHeadersNeedsNoBody) {
  // The server announces 5 KiB and never sends them: the headers are enough.
  AddRows({"/stalled/5120", "/redirect/1/stalled/6144", "/a.gif"});
  CheckSizes();
  EXPECT_EQ(Texts(), Annotated({{"/stalled/5120", " (5k)"},
                                {"/redirect/1/stalled/6144", " (6k)"},
                                {"/a.gif", " (300 bytes)"}}));
  EXPECT_EQ(status_.Status(2), "11.3k total");
  ExpectCheckEnded();
}

TEST_F(ElementSizesTest, FiveGibibytesAnnouncedAreAnnotatedAndTheCheckGoesOn) {
  // The server announces 5 GiB and trickles; the check stops reading once
  // the size is known.
  AddRows({QStringLiteral("/slow/%1").arg(kFiveGiB), "/a.gif"});
  CheckSizes();
  EXPECT_EQ(Texts(), Annotated({{QStringLiteral("/slow/%1").arg(kFiveGiB), " (5242880k)"},
                                {"/a.gif", " (300 bytes)"}}));
  EXPECT_EQ(status_.Status(2), "5242880.3k total");
  ExpectCheckEnded();
}

TEST_F(ElementSizesTest, EmptyListMakesNoRequestAndLeavesTheStatus) {
  status_.SetStatus(1, "Connected.");
  std::vector<bool> busy_seen;
  QObject::connect(&buttons_, &CommandState::BrowserShownChanged,
                   [&busy_seen](bool shown) { busy_seen.push_back(!shown); });
  CheckSizes();
  EXPECT_EQ(state_changes_, 0);
  EXPECT_EQ(status_.Status(1), "Connected.");
  EXPECT_EQ(status_.Status(2), "");
  EXPECT_EQ(busy_seen, (std::vector<bool>{true, false}));
}

TEST_F(ElementSizesTest, StopInTheMiddleKeepsWhatWasDone) {
  AddRows({"/a.gif", "/silent", "/c.gif"});
  // The user presses Stop while the second request hangs; a second start
  // meanwhile is refused.
  bool refused = false;
  const QMetaObject::Connection stopper =
      QObject::connect(&http_, &HttpClient::StateChanged, [this, &refused] {
        if (rows_.Size(0) >= 0 && !http_.IsIdle()) {
          QTimer::singleShot(50, [this, &refused] {
            if (!sizes_.Running()) return;
            refused = !sizes_.Start();
            sizes_.Stop();
          });
        }
      });
  CheckSizes();
  EXPECT_TRUE(refused);
  EXPECT_EQ(Texts(), Annotated({{"/a.gif", " (300 bytes)"}, {"/silent", ""}, {"/c.gif", ""}}));
  EXPECT_EQ(status_.Status(2), "0.3k total");
  ExpectCheckEnded();

  // The stop ended that check alone: the next one asked for runs to its end.
  QObject::disconnect(stopper);
  rows_.Clear();
  AddRows({"/a.gif"});
  CheckSizes();
  EXPECT_EQ(Texts(), Annotated({{"/a.gif", " (300 bytes)"}}));
}

// Answers that arrive early wait for the rows above them: with several
// connections the list, the selections and the total change exactly as with one.
TEST_F(ElementSizesTest, SeveralConnectionsShowTheAnswersInRowOrder) {
  const QStringList paths = {"/late/400", "/a.gif", "/late/200", "/b.gif", "/c.gif", "/status/404",
                             "/h513.gif"};
  AddRows(paths);
  CheckSizes();
  const QStringList one_at_a_time = Texts();
  const std::vector<int> selections_one_at_a_time = selections_;
  const QString total_one_at_a_time = status_.Status(2);

  QStringList totals;
  QObject::connect(&status_, &StatusModel::StatusChanged, [&](int panel, const QString& text) {
    if (panel == 2) totals << text;
  });
  rows_.Clear();
  selections_.clear();
  AddRows(paths);
  sizes_.SetConnections(4, [] { return std::make_unique<NetworkHttpClient>(); });
  CheckSizes();
  EXPECT_EQ(Texts(), one_at_a_time);
  EXPECT_EQ(selections_, selections_one_at_a_time);
  EXPECT_EQ(status_.Status(2), total_one_at_a_time);
  // The earlier total cleared, then one running total per known size, none skipped.
  ASSERT_EQ(totals.size(), 7);
  EXPECT_EQ(totals.first(), "");
  EXPECT_EQ(status_.Status(1), "Done. 1 size unknown");
}

// FTP rows that no crawl listed ask SIZE over logged-in sessions, up to the
// connections at once, among web rows: the answers, the unknown and the total
// are as for web rows, and the sessions stay with the pool for later.
TEST_F(ElementSizesTest, FtpRowsFromElsewhereAskSizeOverSessions) {
  QTemporaryDir tree;
  QFile(tree.filePath("one.zip")).open(QIODevice::WriteOnly);
  {
    QFile two(tree.filePath("two.zip"));
    ASSERT_TRUE(two.open(QIODevice::WriteOnly));
    two.write(QByteArray(2560, 't'));
  }
  testing::FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartPyftpdlib(tree.path(), &error)) << error.toStdString();
  const QString site = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.Port());
  rows_.Append(site + "two.zip");
  AddRows({"/a.gif"});
  rows_.Append(site + "none.zip");
  rows_.Append(site + "one.zip");
  user_settings_.email = QStringLiteral("me@example.com");
  sizes_.SetConnections(2, [] { return std::make_unique<NetworkHttpClient>(); });

  CheckSizes();

  EXPECT_EQ(Texts(), (QStringList{site + "two.zip (2k)", Address("/a.gif") + " (300 bytes)",
                                  site + "none.zip", site + "one.zip (0 bytes)"}));
  EXPECT_EQ(status_.Status(2), "2.8k total");
  EXPECT_EQ(status_.Status(1), "Done. 1 size unknown");
  ASSERT_EQ(sizes_.UnknownSizes().size(), 1);
  EXPECT_EQ(sizes_.UnknownSizes()[0].address, site + "none.zip");
  EXPECT_TRUE(sizes_.UnknownSizes()[0].reason.contains("550"))
      << sizes_.UnknownSizes()[0].reason.toStdString();
  const int open = sessions_.OpenToServer(FtpLogin{"127.0.0.1", ftp.Port()});
  EXPECT_GE(open, 1);
  EXPECT_LE(open, 2);
}

TEST_F(ElementSizesTest, RequestsGoThroughTheProxyWhenOneIsSet) {
  HttpTestProxy proxy;
  QString error;
  ASSERT_TRUE(proxy.Start(&error)) << error.toStdString();
  user_settings_.proxy_host = "127.0.0.1";
  user_settings_.proxy_port = proxy.Port();
  AddRows({"/b.gif", "/chunked/300"});
  CheckSizes();
  EXPECT_EQ(Texts(), Annotated({{"/b.gif", " (12k)"}, {"/chunked/300", " (300 bytes)"}}));
  EXPECT_TRUE(proxy.Forwarded("/b.gif"));
  EXPECT_TRUE(proxy.Forwarded("/chunked/300"));
  ExpectCheckEnded();
}

}  // namespace
}  // namespace kelvane
