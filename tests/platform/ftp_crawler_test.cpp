// The site crawler driving the real FTP engine against real servers.
#include "core/ftpcrawl/ftp_crawler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include "core/ftpcrawl/listing_line.h"
#include "core/lists/element_list.h"
#include "core/lists/type_icons.h"
#include "core/lists/workspace.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "core/setup/file_type_catalogue.h"
#include "platform/ftp/ftp_engine.h"
#include "support/ftp_test_server.h"
#include "support/operation_run.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::FtpAccount;
using testing::FtpTestServer;
using testing::ScriptedPrompter;

enum class Server { kPyftpdlib, kVsftpd, kDos, kProftpd, kPureFtpd };

// Maps each server kind to the name its parameterised test cases carry; the trailing return is
// reached only for a value outside the enumeration.
const char* ServerName(Server server) {
  switch (server) {
    case Server::kPyftpdlib: return "pyftpdlib";
    case Server::kVsftpd: return "vsftpd";
    case Server::kDos: return "pyftpdlib_dos";
    case Server::kProftpd: return "proftpd";
    case Server::kPureFtpd: return "pure_ftpd";
  }
  return "?";
}

// The served tree; txt and zip are wanted, exe is not.
const char* const kTreeFiles[] = {
    "a.txt",          "b.zip",         "setup.exe",          "README",
    "pub/p1.txt",     "pub/p2.exe",    "pub/docs/d1.txt",    "pub/Docs/D1.zip",
    "pub/empty/",     "home/alice/notes.txt", "z/deep/deeper/last.zip",
    "my dir/my notes.txt", ".hidden/secret.txt", "pub/.dot.txt",
};

// Decides from the path text alone which tree entries should become rows, matching the txt and zip
// entries of the catalogue written in SetUp. A leading dot or any "/." marks a hidden entry, so
// ".hidden/secret.txt" and "pub/.dot.txt" are dropped. Because RowsFromListings passes only a bare
// file name, the startsWith test is what filters a name like ".dot.txt" there.
bool Wanted(const QString& path) {
  if (path.contains("/.") || path.startsWith('.')) return false;
  return path.endsWith(".txt") || path.endsWith(".zip");
}

// Builds the served tree under root. An entry ending in '/' becomes an empty directory and nothing
// else. Every other entry gets its parent directories first and then a two-byte file. The ASSERT
// inside this void helper ends only this helper, not the calling test.
void MakeTree(const QString& root) {
  for (const char* file : kTreeFiles) {
    const QString path = root + '/' + QString::fromUtf8(file);
    if (path.endsWith('/')) {
      QDir().mkpath(path);
      continue;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x\n");
  }
}

// Connections of this machine to `port` that are still open: established, or
// closed by the server and not yet by us (/proc/net/tcp, remote port in hex).
int OpenConnectionsTo(quint16 port) {
  // Counts rows in both the IPv4 and IPv6 tables; a table that cannot be opened is skipped, not
  // failed.
  int open = 0;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // simplified() collapses the column padding, so fields[2] is the remote address and
      // fields[3] the state; the header row's "rem_address" never matches a port suffix.
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() < 4) continue;
      // The port is written as four upper-case hex digits after the colon, so port 2121 becomes
      // ":0849".
      const bool to_port = fields[2].endsWith(':' + QByteArray::number(port, 16).toUpper()
                                                        .rightJustified(4, '0'));
      const bool open_state = fields[3] == "01" || fields[3] == "08";
      if (to_port && open_state) ++open;
    }
  }
  return open;
}

// "/pub/" and "/pub" name the same directory; "/" stays.
QString WithoutEndSlash(const QString& dir) {
  // Only a trailing slash after at least one other character is cut: "/pub/" becomes "/pub", and
  // "/" is kept as it is.
  return dir.size() > 1 && dir.endsWith('/') ? dir.chopped(1) : dir;
}

class FtpCrawlerTest : public ::testing::Test {
 protected:
  // Writes the type catalogue before LoadCatalogue reads it; each line is an extension, a tab and
  // a flag. The status and data connections must exist before any crawl runs so that no event is
  // missed.
  void SetUp() override {
    ASSERT_TRUE(tree_.isValid() && dir_.isValid());
    MakeTree(tree_.path());
    QFile types(dir_.filePath("Filetypes.lst"));
    ASSERT_TRUE(types.open(QIODevice::WriteOnly));
    types.write("txt\t1\nzip\t1\nexe\t0\n");
    types.close();
    catalogue_.LoadCatalogue();
    user_settings_.email = "user@example.org";

    // Panel 1 is recorded in full. Panel 2 is recorded only for "Processing DIR" texts, whose
    // directory starts at offset 11, the length of "Processing ".
    QObject::connect(&status_, &StatusModel::StatusChanged, [this](int panel, const QString& t) {
      if (panel == 1) panel1_ << t;
      if (panel == 2 && t.startsWith("Processing ")) {
        processing_ << t;
        listing_dir_ = t.mid(11);
        // The two flags are sticky. The OR starts false and the AND starts true, so one opposite
        // sighting during any listing decides each flag for the whole crawl.
        display_enabled_while_listing_ |= buttons_.ButtonEnabled(ToolbarButton::Display);
        list_busy_while_listing_ &= buttons_.Busy();
        if (on_processing_) on_processing_(t.mid(11));
      }
    });
    // What the client delivered, per directory, to check the rows' order
    // against; one connection lists the directory last handed to it.
    QObject::connect(&crawl_client_, &FtpClient::DataEvent, [this](const FtpTransferData& data) {
      // Data is filed under whichever directory the last "Processing" text named. Keys are
      // normalised so "/pub" and "/pub/" share one entry, which RowsFromListings relies on.
      if (data.state == FtpTransferData::kDataArrived) {
        listings_[WithoutEndSlash(listing_dir_)] += data.text;
      }
    });
  }

  bool StartServer(Server server, QString* error) {
    switch (server) {
      case Server::kPyftpdlib: return server_.StartPyftpdlib(tree_.path(), error);
      case Server::kVsftpd: return server_.StartVsftpd(tree_.path(), error);
      case Server::kDos: return server_.StartDos(tree_.path(), error);
      case Server::kProftpd: return server_.StartProftpd(tree_.path(), error);
      case Server::kPureFtpd: return server_.StartPureFtpd(tree_.path(), error);
    }
    return false;
  }

  void UseConnections(int count) {
    // The factory builds a fresh engine each time it is called; this replaces whatever connection
    // count an earlier call set.
    crawler_.SetConnections(count, [] { return std::make_unique<FtpEngine>(); });
  }

  // Forgets what the crawl's events told, for a crawl after another.
  void ForgetEvents() {
    panel1_.clear();
    processing_.clear();
    listings_.clear();
  }

  // The connect step's part before and after the crawl.
  OperationResult Crawl(const QString& address) {
    // Both scopes live only for this crawl, so the operation and the busy state end with it.
    // Clearing the element rows lets a second crawl in one test be compared on its own.
    OperationScope operation(operations_);
    BusyScope busy(buttons_);
    workspace_.elements_list.Clear();
    crawler_.SetAddress(address);
    return testing::RunToEnd(crawler_, "the crawl of " + address);
  }

  QString Address(const QString& login = QString(), const QString& path = "/") const {
    return "ftp://" + login + QStringLiteral("127.0.0.1:%1").arg(server_.Port()) + path;
  }

  QStringList Rows() const {
    QStringList out;
    for (int row = 0; row < workspace_.elements_list.Count(); ++row)
      out << workspace_.elements_list.Text(row);
    return out;
  }
  QStringList Done() const {
    QStringList out;
    for (int row = 0; row < workspace_.listed_directories.Count(); ++row)
      out << workspace_.listed_directories.Text(row);
    return out;
  }

  // The rows the whole tree gives, in no particular order.
  QSet<QString> ExpectedRows(const QString& prefix) const {
    // The prefix is joined with '/' and the tree path, so the set holds exactly the entries Wanted
    // accepts, once each.
    QSet<QString> out;
    for (const char* file : kTreeFiles) {
      if (Wanted(file)) out << prefix + '/' + QString::fromUtf8(file);
    }
    return out;
  }

  // Rows expected from the listings as the client delivered them, directory by
  // directory in the order the crawl did them, files in listing order.
  QStringList RowsFromListings(const QString& prefix) const {
    QStringList out;
    // The listing format follows what the crawl's own client saw, so a server without a machine
    // listing is parsed in the long format.
    const ListingFormat format =
        crawl_client_.MachineListingOffered() ? ListingFormat::kMachine : ListingFormat::kLong;
    for (const QString& dir : Done()) {
      // A directory from Done() may or may not end in '/'. Both "/pub" and "/pub/" give base
      // "/pub/", so entry "p1.txt" yields prefix + "/pub/p1.txt".
      QString base = dir.endsWith('/') ? dir : dir + '/';
      for (const QString& line : listings_.value(WithoutEndSlash(dir)).split('\n')) {
        const ListingEntry entry = ParseListingLine(line, format);
        if (entry.kind == ListingEntry::Kind::kFile && Wanted(entry.name)) {
          out << prefix + base + entry.name;
        }
      }
    }
    return out;
  }

  void ExpectBreadthFirst() const {
    const QStringList done = Done();
    int depth = 0;
    for (const QString& dir : done) {
      // The root is set to depth 0 by hand, because "/" keeps its slash and would otherwise count
      // as 1. "/pub/docs/" counts 2 after its slash is cut.
      const int d = dir == "/" ? 0 : int(WithoutEndSlash(dir).count('/'));
      // Depth may stay the same or grow from one listed directory to the next, never fall; that is
      // the breadth-first order being checked.
      EXPECT_GE(d, depth) << dir.toStdString();
      depth = d;
    }
  }

  void ExpectWholeTreeWithoutComplaint() const {
    const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
    const QStringList rows = Rows();
    // Equal sets alone would let duplicates pass, so the size comparison on the next line is what
    // proves each row appears once.
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), ExpectedRows(prefix));
    EXPECT_EQ(rows.size(), ExpectedRows(prefix).size());
    EXPECT_EQ(Done().size(), 11);
    ExpectBreadthFirst();
    EXPECT_EQ(status_.Status(2), "");
    EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
    ExpectCleanEnd();
  }

  // The status line ends with how the crawl ended, the detail pane empty.
  void ExpectCleanEnd(const QString& status = "Done") const {
    // value() gives an empty string on an empty list, so a crawl that reported nothing fails here
    // rather than crashing.
    EXPECT_EQ(panel1_.value(panel1_.size() - 1), status);
    EXPECT_EQ(status_.Status(1), status);
    EXPECT_EQ(status_.Status(2), "");
    EXPECT_FALSE(buttons_.Busy());
    EXPECT_FALSE(operations_.Current().FtpTransferOpen());
    EXPECT_TRUE(buttons_.ButtonEnabled(ToolbarButton::Display));
    EXPECT_EQ(crawl_client_.StateText(), "Disconnected");
  }

  // "Stopped: N of M directories listed", N and M as the crawl left them.
  QString StoppedText() const {
    // The total is listed plus still queued; for example, 3 listed and 5 queued reads "Stopped: 3
    // of 8 directories listed".
    const int listed = workspace_.listed_directories.Count();
    return QStringLiteral("Stopped: %1 of %2 directories listed")
        .arg(listed)
        .arg(listed + workspace_.crawl_queue.Count());
  }

  QTemporaryDir tree_;
  QTemporaryDir dir_;
  FtpTestServer server_;
  Operations operations_;
  UserSettings user_settings_;
  StatusModel status_;
  CommandState buttons_;
  Workspace workspace_;
  NoTypeIcons icons_;
  // Declared after workspace_, icons_ and status_ because members are built in declaration order
  // and this one binds all three at construction.
  ElementList elements_{workspace_.elements_list, icons_, status_};
  ScriptedPrompter prompter_;
  FtpEngine crawl_client_;
  // Placed after dir_ because the catalogue's path is taken from dir_ when the catalogue is built.
  FileTypeCatalogue catalogue_{operations_, dir_.filePath("Filetypes.lst")};
  // Built last, since the context refers to nearly every member above. The type lambda reaches
  // catalogue_ through this each time it is called, not once at construction.
  FtpCrawler crawler_{
      CrawlContext{operations_, user_settings_, status_, buttons_, workspace_, elements_,
                   prompter_, crawl_client_,
                   [this](const QString& n) { return catalogue_.GetWantedType(n); }}};

  QStringList panel1_;
  QStringList processing_;  // the detail pane's "Processing DIR", in order
  // Raw listing text per directory, keyed without the end slash and appended across data events.
  QHash<QString, QString> listings_;
  QString listing_dir_;
  bool display_enabled_while_listing_ = false;
  bool list_busy_while_listing_ = true;
  // Optional hook run with the directory of each "Processing" text, letting a test act at a chosen
  // point of the crawl.
  std::function<void(const QString&)> on_processing_;
};

struct TreeCase {
  Server server;
  int connections;
};

class FtpCrawlerTreeTest : public FtpCrawlerTest, public ::testing::WithParamInterface<TreeCase> {};

// With several connections the rows and the directories done are exactly
// those of one connection, which in turn follow the listings as delivered.
TEST_P(FtpCrawlerTreeTest, ListsTheWholeSiteBreadthFirstInListingOrder) {
  QString error;
  // The server kind comes from the test parameter; its start error is printed if it fails to
  // start.
  ASSERT_TRUE(StartServer(GetParam().server, &error)) << error.toStdString();
  // The path in the address is not where the crawl starts.
  const QString address = Address(QString(), "/pub/docs/d1.txt");
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
  QStringList one_connection_rows;
  QStringList one_connection_done;
  // For several connections, a one-connection crawl runs first against the same server to serve as
  // the reference. Its events are then forgotten so the checks below see only the multi-connection
  // crawl.
  if (GetParam().connections > 1) {
    Crawl(address);
    one_connection_rows = Rows();
    one_connection_done = Done();
    EXPECT_EQ(one_connection_rows, RowsFromListings(prefix));
    ForgetEvents();
    UseConnections(GetParam().connections);
  }
  Crawl(address);

  const QStringList rows = Rows();
  EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), ExpectedRows(prefix));
  EXPECT_EQ(rows.size(), ExpectedRows(prefix).size());  // each once
  if (GetParam().connections > 1) {
    EXPECT_EQ(rows, one_connection_rows);
    EXPECT_EQ(Done(), one_connection_done);
  } else {
    EXPECT_EQ(rows, RowsFromListings(prefix));
  }
  // The second column of the b.zip row holds its type text.
  EXPECT_EQ(workspace_.elements_list.SecondText(rows.indexOf(prefix + "/b.zip")), "ZIP");

  const QStringList done = Done();
  ASSERT_FALSE(done.isEmpty());
  EXPECT_EQ(done.first(), "/");
  EXPECT_EQ(done.size(), 11);  // every directory once, "Docs" and "docs" both
  EXPECT_EQ(QSet<QString>(done.begin(), done.end()).size(), done.size());
  EXPECT_TRUE(done.contains("/pub/Docs/") && done.contains("/pub/docs/"));
  ExpectBreadthFirst();

  // The detail pane: one "Processing" per directory, in order; the status
  // line: the directories' counts as each ends, the left ones as far as the
  // listings had shown.
  QStringList expected_processing;
  for (const QString& dir : done) expected_processing << "Processing " + WithoutEndSlash(dir);
  EXPECT_EQ(processing_, expected_processing);
  // Expected entries are the log-in text, the initial "0 listed, 1 left", one count per finished
  // directory, and the closing "Done". Eleven directories therefore give 14 entries.
  ASSERT_EQ(panel1_.size(), done.size() + 3);
  EXPECT_EQ(panel1_.first(), "Logging in to FTP Site");
  EXPECT_EQ(panel1_.at(1), "Directories: 0 listed, 1 left");
  const QRegularExpression counts("^Directories: (\\d+) listed, (\\d+) left$");
  for (int listed = 1; listed <= done.size(); ++listed) {
    // The count for the Nth finished directory sits at index N + 1, after the log-in text and the
    // initial count.
    const QRegularExpressionMatch match = counts.match(panel1_.at(listed + 1));
    ASSERT_TRUE(match.hasMatch()) << panel1_.at(listed + 1).toStdString();
    EXPECT_EQ(match.captured(1).toInt(), listed);
  }
  EXPECT_EQ(panel1_.at(done.size() + 1),
            QStringLiteral("Directories: %1 listed, 0 left").arg(done.size()));
  EXPECT_EQ(status_.HeaderText(StatusModel::Header::Elements),
            QStringLiteral("  Elements (%1)").arg(rows.size()));
  EXPECT_FALSE(display_enabled_while_listing_);
  EXPECT_TRUE(list_busy_while_listing_);
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  ExpectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FtpCrawlerTreeTest,
    ::testing::Values(TreeCase{Server::kPyftpdlib, 1}, TreeCase{Server::kVsftpd, 1},
                      TreeCase{Server::kPyftpdlib, 4}, TreeCase{Server::kVsftpd, 4},
                      TreeCase{Server::kDos, 4}, TreeCase{Server::kProftpd, 4},
                      TreeCase{Server::kPureFtpd, 4}),
    [](const auto& info) {
      // Produces case names such as "vsftpd_4_connections".
      return std::string(ServerName(info.param.server)) + "_" +
             std::to_string(info.param.connections) + "_connections";
    });

// Servers that let two connections in from one address refuse the others in
// their own ways: pyftpdlib and pure-ftpd with 421 at the greeting, proftpd
// with 530 at the log-in. The crawl goes on with the two.
class FtpCrawlerLimitTest : public FtpCrawlerTest, public ::testing::WithParamInterface<Server> {};

TEST_P(FtpCrawlerLimitTest, ServerRefusingExtraConnectionsIsCrawledOverTheOnesItTakes) {
  // Two sessions are allowed from this address while four connections are asked for, so two are
  // refused at the start of the crawl.
  server_.LimitConnectionsPerAddress(2);
  QString error;
  ASSERT_TRUE(StartServer(GetParam(), &error)) << error.toStdString();
  UseConnections(4);
  Crawl(Address());
  ExpectWholeTreeWithoutComplaint();
}

// A server may also greet and hang up at once.
TEST_F(FtpCrawlerTest, ServerDroppingExtraConnectionsAfterTheGreetingIsCrawledOverTheOthers) {
  // The server greets every session but drops all of them after the first two, with four
  // connections asked for.
  server_.DropSessionsAfter(2);
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  UseConnections(4);
  Crawl(Address());
  ExpectWholeTreeWithoutComplaint();
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpCrawlerLimitTest,
                         ::testing::Values(Server::kPyftpdlib, Server::kProftpd,
                                           Server::kPureFtpd),
                         [](const auto& info) { return std::string(ServerName(info.param)); });

// The same behaviour over one connection and over several.
class FtpCrawlerConnectionsTest : public FtpCrawlerTest,
                                  public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    FtpCrawlerTest::SetUp();
    // The connection count is set before any test body starts a crawl.
    UseConnections(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Connections, FtpCrawlerConnectionsTest, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_P(FtpCrawlerConnectionsTest, AccountBelowTheTopClimbsAndKeepsThePasswordOutOfTheRows) {
  QString error;
  // The account's log-in directory is /home/alice. Done() must still start at "/", showing the
  // crawl climbed to the top first.
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error, {"alice", "Secret", "/home/alice"}))
      << error.toStdString();
  Crawl(Address("alice:Secret@"));

  const QString prefix = QStringLiteral("ftp://alice@127.0.0.1:%1").arg(server_.Port());
  const QStringList rows = Rows();
  EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), ExpectedRows(prefix));
  // Rows carry the user name, as in the prefix above, but never the password.
  EXPECT_FALSE(rows.join('\n').contains("Secret"));
  EXPECT_EQ(Done().value(0), "/");
  // The password from the address is kept in the workspace's credentials under the user, host and
  // port.
  EXPECT_EQ(workspace_.ftp_credentials.PasswordFor("alice", "127.0.0.1", server_.Port()),
            std::optional<QString>("Secret"));
  ExpectCleanEnd();
}

TEST_F(FtpCrawlerTest, RefusedLogInListsNothingAndSaysWhy) {
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error, {"alice", "Secret", "/home/alice"}))
      << error.toStdString();
  const OperationResult result = Crawl(Address("alice:wrong@"));
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(Done().isEmpty());
  // The status line names the server and its reply, code and all.
  const QString refused = "Log-in refused by 127.0.0.1: 530 Authentication failed.";
  EXPECT_EQ(panel1_, QStringList({"Logging in to FTP Site", refused}));
  EXPECT_TRUE(status_.FailureShown());
  EXPECT_TRUE(result.IsFailed());
  EXPECT_EQ(result.reason, refused);
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  ExpectCleanEnd(refused);
}

TEST_F(FtpCrawlerTest, RefusedPortSaysTheCrawlCannotConnect) {
  QTcpServer closed;
  // A listener is bound only to get a free local port and then closed, so the crawl's connection
  // is refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  const OperationResult result = Crawl(QStringLiteral("ftp://127.0.0.1:%1/").arg(port));
  const QString cannot_connect = QStringLiteral("Cannot connect to 127.0.0.1:%1: ").arg(port);
  EXPECT_TRUE(result.IsFailed());
  EXPECT_TRUE(result.reason.startsWith(cannot_connect)) << result.reason.toStdString();
  // Something must follow the prefix: the reason the connection failed.
  EXPECT_GT(result.reason.size(), cannot_connect.size());  // and why
  EXPECT_TRUE(status_.FailureShown());
  EXPECT_TRUE(Rows().isEmpty());
  ExpectCleanEnd(result.reason);
}

TEST_P(FtpCrawlerConnectionsTest, DirectoryThatCannotBeListedCountsAsDoneAndTheCrawlGoesOn) {
  QString error;
  // Only /pub is refused. Its subdirectories are never learnt, so no row under "/pub/" may appear,
  // while other top-level directories are still read.
  server_.RefuseListing("/pub");
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  Crawl(Address());
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
  const QStringList rows = Rows();
  EXPECT_TRUE(Done().contains("/pub"));
  EXPECT_FALSE(rows.join('\n').contains("/pub/"));
  EXPECT_TRUE(rows.contains(prefix + "/z/deep/deeper/last.zip"));  // later directories still read
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  ExpectCleanEnd();
}

TEST_P(FtpCrawlerConnectionsTest, TopDirectoryThatCannotBeListedFailsTheCrawlAndSaysWhy) {
  QString error;
  // With the top refused there is nothing to go on from, so the result is a failure starting with
  // the server's 550 reply.
  server_.RefuseListing("/");
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  const OperationResult result = Crawl(Address());
  EXPECT_TRUE(result.IsFailed());
  EXPECT_TRUE(result.reason.startsWith("Cannot list /: 550")) << result.reason.toStdString();
  EXPECT_TRUE(status_.FailureShown());
  EXPECT_TRUE(Rows().isEmpty());
  ExpectCleanEnd(result.reason);
}

TEST_F(FtpCrawlerTest, ServerThatNeverGreetsIsGivenUpAtTheWaitLimit) {
  QString error;
  ASSERT_TRUE(server_.StartSilent(&error)) << error.toStdString();
  // Two seconds instead of thirty.
  crawler_.SetWaitLimitSeconds(2);
  int highest_progress = 0;
  QObject::connect(&status_, &StatusModel::ProgressChanged,
                   [&] { highest_progress = qMax(highest_progress, status_.ProgressValue()); });
  const OperationResult result = Crawl(Address());
  // The bar moves with the seconds and never passes the limit; the client's
  // own two-second timeout may end the wait before the bar shows the second.
  EXPECT_GE(highest_progress, 1);
  EXPECT_LE(highest_progress, 2);
  const QString no_greeting =
      QStringLiteral("Cannot connect to 127.0.0.1:%1: Timed out waiting for the server")
          .arg(server_.Port());
  // No log-in text appears, because the wait for the greeting comes before the log-in step.
  EXPECT_EQ(panel1_, QStringList({no_greeting}));
  EXPECT_TRUE(result.IsFailed());
  EXPECT_EQ(result.reason, no_greeting);
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  ExpectCleanEnd(no_greeting);
}

TEST_P(FtpCrawlerConnectionsTest, ServerClosingMidCrawlKeepsTheRowsAndSaysDisconnect) {
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  // The server stops when the first directory below the root starts, so the root's rows are kept
  // and the deepest file is never reached.
  on_processing_ = [this](const QString& dir) {
    if (dir != "/") server_.Stop();
  };
  const OperationResult result = Crawl(Address());
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
  EXPECT_TRUE(Rows().contains(prefix + "/a.txt"));
  EXPECT_FALSE(Rows().contains(prefix + "/z/deep/deeper/last.zip"));
  // The loss of the server raises exactly one prompt.
  EXPECT_EQ(prompter_.AskedTexts(), QStringList({"Error: Disconnect"}));
  EXPECT_GT(workspace_.crawl_queue.Count(), 0);
  // The directories the crawler reports as unlisted are exactly those left in the queue, and the
  // failure text starts with that number.
  EXPECT_EQ(crawler_.UnlistedDirectories(), workspace_.crawl_queue.Count());
  EXPECT_TRUE(result.IsFailed());
  EXPECT_TRUE(result.reason.startsWith(
      QStringLiteral("%1 directories not listed: ").arg(workspace_.crawl_queue.Count())))
      << result.reason.toStdString();
  ExpectCleanEnd(result.reason);
}

TEST_P(FtpCrawlerConnectionsTest, StopInTheMiddleKeepsWhatWasFound) {
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  int listed = 0;
  on_processing_ = [&](const QString&) {
    // The first two "Processing" texts pass; the third cancels the crawl, so listed ends at
    // exactly 3.
    if (++listed < 3) return;
    // The stop operation: cancel the client, then raise the request.
    crawl_client_.Cancel();
    status_.SetStatus(1, "Cancelled");
    operations_.RequestStop();
  };
  const OperationResult result = Crawl(Address());
  EXPECT_TRUE(result.IsStopped());
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
  EXPECT_TRUE(Rows().contains(prefix + "/a.txt"));
  EXPECT_LT(Rows().size(), ExpectedRows(prefix).size());
  EXPECT_EQ(listed, 3);
  // Some directories were listed, others were waiting.
  EXPECT_GT(workspace_.listed_directories.Count(), 0);
  EXPECT_GT(workspace_.crawl_queue.Count(), 0);
  // The test's own "Cancelled" is followed by the crawler's stopped summary as the last two status
  // texts.
  EXPECT_EQ(panel1_.mid(panel1_.size() - 2), QStringList({"Cancelled", StoppedText()}));
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  ExpectCleanEnd(StoppedText());
}

// The crawl's own Stop, in the log-in and in the listing: it ends stopped,
// with every connection to the server closed at once.
TEST_P(FtpCrawlerConnectionsTest, StopInEachPhaseEndsStoppedAndLeavesNoConnection) {
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  // Each case names the panel, the status text that triggers Stop and which occurrence of that
  // text to act on.
  const struct {
    const char* phase;
    int panel;
    const char* status;  // the text at which Stop comes
    int occurrence;
  } cases[] = {
      {"log-in", 1, "Logging in to FTP Site", 1},
      {"listing", 2, "Processing /pub", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    // One fixture runs both crawls, so the previous crawl's recorded events are cleared first;
    // Crawl clears the rows.
    ForgetEvents();
    int seen = 0;
    const QMetaObject::Connection stop = QObject::connect(
        &status_, &StatusModel::StatusChanged, [&](int panel, const QString& text) {
          // The seen count rises only on matching texts, so Stop is called exactly once, at the
          // wanted occurrence.
          if (panel == c.panel && text == QLatin1String(c.status) && ++seen == c.occurrence)
            crawler_.Stop();
        });
    const OperationResult result = Crawl(Address());
    // Disconnected so the next case's crawl is not stopped by this case's handler.
    QObject::disconnect(stop);
    EXPECT_EQ(seen, c.occurrence);
    EXPECT_TRUE(result.IsStopped()) << result.reason.toStdString();
    // Zero means no connection to the server port is established or left half-closed once Stop has
    // ended the crawl.
    EXPECT_EQ(OpenConnectionsTo(server_.Port()), 0);
    EXPECT_FALSE(crawl_client_.Busy());
    // The prefix does not change the set's size, so an empty one serves as the count of all
    // expected rows.
    EXPECT_LT(Rows().size(), ExpectedRows("").size());
    EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
    ExpectCleanEnd(StoppedText());
  }
}

// The connect step's stop is a flag, with no event of any client behind it:
// a crawl waiting for a silent server still ends long before its limit.
TEST_F(FtpCrawlerTest, StopFlagEndsAWaitNoServerEventWouldEnd) {
  QString error;
  ASSERT_TRUE(server_.StartSilent(&error)) << error.toStdString();
  // The stop request is raised from a timer after 300 ms, while the crawl is still waiting for a
  // greeting that never comes.
  QTimer::singleShot(300, [this] { operations_.RequestStop(); });
  OperationScope operation(operations_);
  crawler_.SetAddress(Address());
  // The 5000 limit is far below the crawler's own wait limit, so only the stop flag can end the
  // crawl in time.
  const OperationResult result = testing::RunToEnd(crawler_, "the stopped crawl", 5000);
  EXPECT_TRUE(result.IsStopped()) << result.reason.toStdString();
  EXPECT_EQ(OpenConnectionsTo(server_.Port()), 0);
  // Nothing was listed or queued before the stop, hence "0 of 0".
  ExpectCleanEnd("Stopped: 0 of 0 directories listed");
}

TEST_P(FtpCrawlerConnectionsTest, SecondStartWhileACrawlRunsIsRefused) {
  QString error;
  ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  int ends = 0;
  QObject::connect(&crawler_, &Operation::Finished, [&ends] { ++ends; });
  OperationScope operation(operations_);
  crawler_.SetAddress(Address());
  // The second Start comes while the first crawl is running and must be refused without disturbing
  // it.
  ASSERT_TRUE(crawler_.Start());
  EXPECT_FALSE(crawler_.Start());
  testing::WaitFor([&ends] { return ends > 0; }, "the crawl's end");
  // Events are drained after the first Finished, so a late second Finished would still be counted
  // before ends is checked.
  testing::DrainEvents();
  EXPECT_EQ(ends, 1);
  ExpectWholeTreeWithoutComplaint();
  EXPECT_EQ(OpenConnectionsTo(server_.Port()), 0);
}

TEST_F(FtpCrawlerTest, DosStyleServerIsCrawledWhole) {
  QString error;
  ASSERT_TRUE(server_.StartDos(tree_.path(), &error)) << error.toStdString();
  Crawl(Address());
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port());
  const QStringList rows = Rows();
  // This server offers no machine listing, so the rows are checked against listings parsed in the
  // long format.
  EXPECT_FALSE(crawl_client_.MachineListingOffered());
  EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()), ExpectedRows(prefix));
  EXPECT_EQ(rows, RowsFromListings(prefix));
  EXPECT_EQ(Done().size(), 11);
  ExpectBreadthFirst();
  ExpectCleanEnd();
}

TEST_F(FtpCrawlerTest, ServerRefusingToClimbIsListedFromTheLogInDirectory) {
  QString error;
  // The scripted server refuses CDUP and reports /home/bob as current, so the crawl must start
  // from the log-in directory instead of the top.
  ASSERT_TRUE(server_.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.",
                "CDUP": "550 Cannot go up.", "PWD": "257 \"/home/bob\" is current.",
                "CWD": "250 Here you are.", "LIST": ["150 Here it comes.", "226 Done."]},
    "data": {"LIST": "-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\r\n"}})",
                                    &error))
      << error.toStdString();
  Crawl(Address());
  EXPECT_EQ(Rows(), QStringList({QStringLiteral("ftp://127.0.0.1:%1/home/bob/a.txt")
                                     .arg(server_.Port())}));
  const QStringList commands = server_.ReceivedCommands();
  EXPECT_TRUE(commands.contains("CDUP") && commands.contains("PWD"));
  // Into the directory, then a bare LIST: servers read arguments as patterns.
  const qsizetype cwd = commands.indexOf("CWD /home/bob");
  ASSERT_GE(cwd, 0);
  EXPECT_EQ(commands.mid(cwd, 3), QStringList({"CWD /home/bob", "EPSV", "LIST"}));
  ExpectCleanEnd();
}

}  // namespace
}  // namespace kelvane
