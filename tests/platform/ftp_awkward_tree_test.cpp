// One tree of awkward names crawled and retrieved on every server of the tests:
// pyftpdlib (MLSD), its DOS-style mode (LIST only), vsftpd (LIST), proftpd and
// pure-ftpd (MLSD); each but the DOS-style one also over TLS, which must not change a row.
#include <gtest/gtest.h>

#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/current_page.h"
#include "core/lists/element_list.h"
#include "core/lists/type_icons.h"
#include "core/lists/workspace.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "core/setup/file_type_catalogue.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/retrieval/retrieval_rig.h"
#include "platform/tls_trust.h"
#include "support/ftp_test_server.h"
#include "support/test_certificates.h"
#include "support/operation_run.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

using testing::FtpTestServer;
using testing::RetrievalRig;
using testing::ScriptedPrompter;

enum class Server {
  kPyftpdlib, kDos, kVsftpd, kProftpd, kPureFtpd,
  kPyftpdlibTls, kVsftpdTls, kProftpdTls, kPureFtpdTls,
};

bool OverTls(Server server) { return server >= Server::kPyftpdlibTls; }

// A directory of many files: 20,000 made the crawl test take half a minute on
// the slowest server, so the tests use fewer; the bench crawls the big one.
constexpr int kBigDirectoryFiles = 2000;
constexpr int kChainDepth = 40;

// Files of the tree with awkward names; a name ending in "/" is a directory.
const char* const kAwkwardFiles[] = {
    "my dir/in dir.zip", "[brackets]/b.zip", "  lead.zip",       "trail.zip  ",
    "  leaddir/x.zip",   "traildir  /y.zip", "hash#.zip",        "per%cent.zip",
    "what?.zip",         "semi;colon.zip",   "at@sign.zip",      "ünïcödé.zip",
    "totally.zip",       "subtotal.zip",     "totals/t.zip",     "d.zip/inner.zip",
    "a.zip",             "readme.exe",       "locked/secret.zip", "empty/",
};
// The dozen retrieved by name on every server.
const char* const kRetrieved[] = {
    "my dir/in dir.zip", "[brackets]/b.zip", "  lead.zip",   "trail.zip  ",
    "  leaddir/x.zip",   "hash#.zip",        "per%cent.zip", "what?.zip",
    "semi;colon.zip",    "at@sign.zip",      "ünïcödé.zip",  "d.zip/inner.zip",
};

// Every file's own bytes, CR, LF and NUL among them, so a text-mode transfer shows.
QByteArray ContentOf(const QString& path) {
  QByteArray bytes = path.toUtf8() + "\r\n";
  for (int i = 0; i < 300 + int(path.size()) * 37; ++i)
    bytes += char((i * 31 + path.size()) & 0xff);
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool MakeAwkwardTree(const QString& root) {
  bool ok = true;
  for (const char* file : kAwkwardFiles) {
    const QString relative = QString::fromUtf8(file);
    if (relative.endsWith('/')) {
      ok = ok && QDir().mkpath(root + '/' + relative);
    } else {
      ok = ok && WriteFile(root + '/' + relative, ContentOf(relative));
    }
  }
  QString chain = "chain";
  for (int level = 1; level <= kChainDepth; ++level) chain += QStringLiteral("/l%1").arg(level);
  ok = ok && WriteFile(root + '/' + chain + "/end.zip", ContentOf(chain));
  for (int i = 0; i < kBigDirectoryFiles; ++i) {
    ok = ok && WriteFile(root + QStringLiteral("/big/f%1.zip").arg(i, 5, 10, QChar('0')), "b");
  }
  ok = ok && QFile::link("a.zip", root + "/link.zip") && QFile::link("d.zip", root + "/linkdir") &&
       QFile::link(".", root + "/loop");
  return ok;
}

// As the catalogue judges a type: blanks after the extension do not count.
bool Wanted(const QString& name) { return name.trimmed().endsWith(".zip"); }

// A path of the tree as an address writes it: its one "%" as "%25" (it has no
// control characters and no bytes that are not UTF-8).
QString AddressText(QString path) { return path.replace("%", "%25"); }

// The rows the listing rules give for the tree, with the directory each lies
// in. Servers that show links as links give a row for a link by its own name
// and follow none; the others (a DOS listing cannot show a link; pyftpdlib's
// MLSD reports the target's type) follow them, and a link to a directory whose
// listing is that of an ancestor adds nothing. "locked" cannot be listed.
QHash<QString, int> ExpectedRows(const QString& root, const QString& prefix, bool follows_links) {
  QHash<QString, int> rows;  // row -> depth of its directory
  struct Dir {
    QString disk;
    QString ftp;  // ends in "/"
    QStringList lineage;  // canonical paths of it and its ancestors
  };
  std::deque<Dir> queue{{root, "/", {QFileInfo(root).canonicalFilePath()}}};
  while (!queue.empty()) {
    const Dir dir = queue.front();
    queue.pop_front();
    const int depth = int(dir.ftp.count('/')) - 1;
    const QFileInfoList entries = QDir(dir.disk).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
      const QString name = entry.fileName();
      if (name.startsWith('.')) continue;
      if (entry.isSymLink() && !follows_links) {
        if (Wanted(name)) rows.insert(prefix + AddressText(dir.ftp + name), depth);
        continue;
      }
      if (entry.isDir()) {
        const QString canonical = entry.canonicalFilePath();
        if (dir.lineage.contains(canonical) || name == "locked") continue;
        queue.push_back(
            {entry.filePath(), dir.ftp + name + '/', dir.lineage + QStringList{canonical}});
      } else if (Wanted(name)) {
        rows.insert(prefix + AddressText(dir.ftp + name), depth);
      }
    }
  }
  return rows;
}

// A crawl's parts as the program wires them, over one FTP client.
struct CrawlRig {
  explicit CrawlRig(std::function<QString(const QString&)> wanted)
      : crawler{CrawlContext{operations, user_settings, status, buttons, workspace, elements,
                             prompter, crawl_client,
                             std::move(wanted)}} {}

  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  StatusModel status;
  CommandState buttons;
  Workspace workspace;
  NoTypeIcons icons;
  ElementList elements{workspace.elements_list, icons, status};
  ScriptedPrompter prompter;
  FtpEngine crawl_client;
  FtpCrawler crawler;
  const TlsTrust* trust = nullptr;

  void UseConnections(int count) {
    crawl_client.SetTrust(trust);
    crawler.SetConnections(count, [this] {
      auto client = std::make_unique<FtpEngine>();
      client->SetTrust(trust);
      return client;
    });
  }
  QStringList Rows() const {
    QStringList rows;
    for (int row = 0; row < workspace.elements_list.Count(); ++row)
      rows << workspace.elements_list.Text(row);
    return rows;
  }
  // Crawls within `limit_ms`: a crawl that never ends fails the test.
  OperationResult Crawl(const QString& address, int limit_ms) {
    crawler.SetAddress(address);
    return testing::RunToEnd(crawler, "the crawl of " + address, limit_ms);
  }
};

const char* ServerName(Server server) {
  switch (server) {
    case Server::kPyftpdlib: return "pyftpdlib";
    case Server::kDos: return "pyftpdlib_dos";
    case Server::kVsftpd: return "vsftpd";
    case Server::kProftpd: return "proftpd";
    case Server::kPureFtpd: return "pure_ftpd";
    case Server::kPyftpdlibTls: return "pyftpdlib_tls";
    case Server::kVsftpdTls: return "vsftpd_tls";
    case Server::kProftpdTls: return "proftpd_tls";
    case Server::kPureFtpdTls: return "pure_ftpd_tls";
  }
  return "?";
}

class FtpAwkwardTreeTest : public ::testing::TestWithParam<Server> {
 protected:
  static void SetUpTestSuite() {
    tree_ = new QTemporaryDir;
    if (!tree_->isValid() || !MakeAwkwardTree(tree_->path())) tree_error_ = "cannot write the tree";
    certificates_dir_ = new QTemporaryDir;
    certificates_ =
        testing::MakeTestCertificates(certificates_dir_->path(), "IP:127.0.0.1", &tree_error_);
  }
  static void TearDownTestSuite() {
    delete certificates_dir_;
    certificates_dir_ = nullptr;
    if (tree_)
      QFile::setPermissions(tree_->filePath("locked"),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    delete tree_;
    tree_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(tree_error_.isEmpty()) << tree_error_.toStdString();
    QString error;
    bool started = false;
    switch (GetParam()) {
      case Server::kPyftpdlib:
        server_.RefuseListing("/locked");
        started = server_.StartPyftpdlib(tree_->path(), &error);
        break;
      case Server::kDos:
        server_.RefuseListing("/locked");
        started = server_.StartDos(tree_->path(), &error);
        break;
      case Server::kVsftpd: started = server_.StartVsftpd(tree_->path(), &error); break;
      case Server::kProftpd: started = server_.StartProftpd(tree_->path(), &error); break;
      case Server::kPureFtpd: started = server_.StartPureFtpd(tree_->path(), &error); break;
      case Server::kPyftpdlibTls:
        server_.RefuseListing("/locked");
        server_.AddOptions({"--tls", certificates_->cert, certificates_->key, "--tls-required"});
        started = server_.StartPyftpdlib(tree_->path(), &error);
        break;
      case Server::kVsftpdTls:
        server_.AddOptions({"--tls", certificates_->cert, certificates_->key});
        started = server_.StartVsftpd(tree_->path(), &error);
        break;
      case Server::kProftpdTls:
        server_.AddOptions({"--tls", certificates_->cert, certificates_->key});
        started = server_.StartProftpd(tree_->path(), &error);
        break;
      case Server::kPureFtpdTls:
        server_.AddOptions({"--tls", certificates_->cert, certificates_->key});
        started = server_.StartPureFtpd(tree_->path(), &error);
        break;
    }
    ASSERT_TRUE(started) << error.toStdString();
    // The servers that serve as the ftp user find "locked" closed to them.
    QFile::setPermissions(tree_->filePath("locked"), QFileDevice::Permissions());
  }

  QString Prefix() const { return QStringLiteral("ftp://127.0.0.1:%1").arg(server_.Port()); }
  bool FollowsLinks() const {
    return GetParam() == Server::kDos || GetParam() == Server::kPyftpdlib ||
           GetParam() == Server::kPyftpdlibTls;
  }
  // Over TLS the sessions must be encrypted: a plain one fails the test.
  FtpEncryption Encryption() const {
    return OverTls(GetParam()) ? FtpEncryption::kRequired : FtpEncryption::kWhenOffered;
  }

  void ExpectListingRulesRows(CrawlRig& rig, int connections) const;

  static QTemporaryDir* tree_;
  static QString tree_error_;
  static QTemporaryDir* certificates_dir_;
  static std::optional<testing::TestCertificates> certificates_;
  TlsTrust trust_{[] { return certificates_ ? certificates_->authority : QString(); }};
  FtpTestServer server_;
};

QTemporaryDir* FtpAwkwardTreeTest::tree_ = nullptr;
QString FtpAwkwardTreeTest::tree_error_;
QTemporaryDir* FtpAwkwardTreeTest::certificates_dir_ = nullptr;
std::optional<testing::TestCertificates> FtpAwkwardTreeTest::certificates_;

// Over one connection and over four; the four give exactly the rows of the one.
TEST_P(FtpAwkwardTreeTest, CrawlGivesTheListingRulesRowsBreadthFirst) {
  QStringList one_connection_rows;
  for (const int connections : {1, 4}) {
    SCOPED_TRACE(connections);
    FileTypeCatalogue* catalogue = nullptr;
    CrawlRig rig([&catalogue](const QString& n) { return catalogue->GetWantedType(n); });
    rig.trust = &trust_;
    rig.user_settings.ftp_encryption = Encryption();
    rig.UseConnections(connections);
    QTemporaryDir dir;
    QFile types(dir.filePath("Filetypes.lst"));
    ASSERT_TRUE(types.open(QIODevice::WriteOnly));
    types.write("zip\t1\nexe\t0\n");
    types.close();
    FileTypeCatalogue wanted_types{rig.operations, dir.filePath("Filetypes.lst")};
    wanted_types.LoadCatalogue();
    catalogue = &wanted_types;
    rig.user_settings.email = "user@example.org";
    const OperationResult result = rig.Crawl(Prefix() + "/", 120000);
    EXPECT_TRUE(result.IsDone()) << result.reason.toStdString();
    ExpectListingRulesRows(rig, connections);
    if (connections == 1) {
      one_connection_rows = rig.Rows();
    } else {
      EXPECT_EQ(rig.Rows(), one_connection_rows);
    }
  }
}

void FtpAwkwardTreeTest::ExpectListingRulesRows(CrawlRig& rig, int connections) const {
  const QHash<QString, int> expected = ExpectedRows(tree_->path(), Prefix(), FollowsLinks());
  const QStringList rows = rig.Rows();
  const QSet<QString> got(rows.begin(), rows.end());
  const QStringList keys = expected.keys();
  const QSet<QString> wanted(keys.begin(), keys.end());
  EXPECT_EQ(got - wanted, QSet<QString>()) << "rows no listing rule gives";
  EXPECT_EQ(wanted - got, QSet<QString>()) << "rows missing";
  EXPECT_EQ(rows.size(), expected.size()) << "each row once";
  // Breadth first: no row of a shallower directory after one of a deeper.
  int depth = 0;
  for (const QString& row : rows) {
    const int row_depth = expected.value(row, depth);
    EXPECT_GE(row_depth, depth) << row.toStdString();
    depth = qMax(depth, row_depth);
  }
  EXPECT_EQ(rig.crawl_client.MachineListingOffered(),
            GetParam() != Server::kDos && GetParam() != Server::kVsftpd &&
                GetParam() != Server::kVsftpdTls);
  EXPECT_EQ(rig.status.Status(2), "");
  EXPECT_TRUE(rig.crawler.Warnings().isEmpty())
      << rig.crawler.Warnings().join('\n').toStdString();
  std::printf("[ %s, %d connections ] rows expected %lld, got %lld\n", ServerName(GetParam()),
              connections, qlonglong(expected.size()), qlonglong(rows.size()));
}

TEST_P(FtpAwkwardTreeTest, AwkwardNamesArriveByteForByte) {
  RetrievalRig rig;
  rig.trust = &trust_;
  rig.user_settings.ftp_encryption = Encryption();
  for (const char* file : kRetrieved) {
    const QString relative = QString::fromUtf8(file);
    SCOPED_TRACE(file);
    const QString text = Prefix() + '/' + AddressText(relative);
    const testing::EndedItem outcome = rig.RetrieveOne(text);
    EXPECT_EQ(outcome.outcome, Outcome::Done) << outcome.reason.toStdString();
    EXPECT_EQ(outcome.name, QFileInfo(relative).fileName());
    EXPECT_TRUE(rig.Stored(outcome.name) == ContentOf(relative));
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpAwkwardTreeTest,
                         ::testing::Values(Server::kPyftpdlib, Server::kDos, Server::kVsftpd,
                                           Server::kProftpd, Server::kPureFtpd,
                                           Server::kPyftpdlibTls, Server::kVsftpdTls,
                                           Server::kProftpdTls, Server::kPureFtpdTls),
                         [](const auto& info) { return std::string(ServerName(info.param)); });

// A far server, every reply and data connection 5 ms late: four connections
// list side by side and give exactly the rows of one, also when the server
// takes no more than two connections from one address and refuses the rest.
class FtpFarServerTest : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    tree_ = new QTemporaryDir;
    if (!tree_->isValid() || !MakeAwkwardTree(tree_->path())) tree_error_ = "cannot write the tree";
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }

  struct FarCrawl {
    QStringList rows;  // the port written as "PORT", so crawls on two servers compare
    int extra_connections_listing = 0;  // extra connections that listed a directory
  };

  // A crawl with `connections`, on a server of its own.
  FarCrawl CrawlFar(int connections) {
    FarCrawl crawl;
    FtpTestServer server;
    server.RefuseListing("/locked");
    server.ActFar(kDelayMs);
    server.LimitConnectionsPerAddress(GetParam());
    QString error;
    if (!server.StartPyftpdlib(tree_->path(), &error)) {
      ADD_FAILURE() << error.toStdString();
      return {};
    }
    CrawlRig rig([](const QString& n) { return Wanted(n) ? "ZIP" : ""; });
    rig.crawler.SetConnections(connections, [&crawl] {
      auto client = std::make_unique<FtpEngine>();
      QObject::connect(client.get(), &FtpClient::DataEvent,
                       [&crawl, counted = false](const FtpTransferData& data) mutable {
                         if (data.state != FtpTransferData::kEnded || counted) return;
                         counted = true;
                         ++crawl.extra_connections_listing;
                       });
      return client;
    });
    rig.Crawl(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()), 120000);
    EXPECT_EQ(rig.status.Status(2), "");
    EXPECT_TRUE(rig.prompter.AskedBoxes().isEmpty());
    EXPECT_EQ(rig.status.Status(1), "Done");
    const QString port = QStringLiteral(":%1/").arg(server.Port());
    crawl.rows = rig.Rows().replaceInStrings(port, ":PORT/");
    return crawl;
  }

  static constexpr int kDelayMs = 5;
  static QTemporaryDir* tree_;
  static QString tree_error_;
};

QTemporaryDir* FtpFarServerTest::tree_ = nullptr;
QString FtpFarServerTest::tree_error_;

TEST_P(FtpFarServerTest, SeveralConnectionsGiveTheRowsOfOne) {
  ASSERT_TRUE(tree_error_.isEmpty()) << tree_error_.toStdString();
  const FarCrawl one = CrawlFar(1);
  ASSERT_FALSE(one.rows.isEmpty());
  const FarCrawl four = CrawlFar(4);
  EXPECT_EQ(four.rows, one.rows);
  // The work was shared: by all three extra connections, or by the one the
  // server let in beside the first.
  const int per_address = GetParam();
  EXPECT_EQ(four.extra_connections_listing, per_address == 0 ? 3 : per_address - 1);
}

INSTANTIATE_TEST_SUITE_P(PerAddressLimit, FtpFarServerTest, ::testing::Values(0, 2),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("none")
                                                  : std::to_string(info.param) + "_connections";
                         });

// pure-ftpd cuts a long listing short and says so only in its final reply.
TEST(FtpTruncatedListing, IsReportedAsAWarningNamingTheDirectory) {
  QTemporaryDir tree;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(WriteFile(tree.filePath(QStringLiteral("many/f%1.zip").arg(i)), "x"));
  }
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPureFtpd(tree.path(), &error, 10)) << error.toStdString();
  CrawlRig rig([](const QString& n) { return Wanted(n) ? "ZIP" : ""; });
  const OperationResult result =
      rig.Crawl(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()), 30000);
  EXPECT_TRUE(result.IsDone()) << result.reason.toStdString();  // cut short is no failure
  const QStringList warnings = rig.crawler.Warnings();
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().startsWith("/many/: listing cut short by the server (226"))
      << warnings.first().toStdString();
}


// --- names as the servers give them ------------------------------------------

// Creates a file (and its directories) under a name of raw bytes, which need
// not be UTF-8.
bool WriteRawFile(const QString& root, const QByteArray& relative, const QByteArray& bytes) {
  QByteArray path = QFile::encodeName(root);
  for (const QByteArray& part : relative.split('/').mid(0, relative.count('/'))) {
    path += '/' + part;
    if (::mkdir(path.constData(), 0755) != 0 && errno != EEXIST) return false;
  }
  path = QFile::encodeName(root) + '/' + relative;
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
  return ::close(fd) == 0 && written;
}

// A tree of `files` (raw names) on `server`, crawled, then every row retrieved
// one at a time. Each row must name the file it was listed for: its stored
// bytes are that file's own.
struct NamedTree {
  QStringList rows;  // sorted, the server's prefix removed
  QHash<QString, QString> stored;  // row (prefix removed) -> the stored file's name
};

NamedTree CrawlAndRetrieve(Server server_make, const QList<QByteArray>& files) {
  NamedTree tree;
  QTemporaryDir root;
  for (const QByteArray& file : files)
    if (!WriteRawFile(root.path(), file, "bytes of " + file)) ADD_FAILURE() << file.constData();
  FtpTestServer server;
  QString error;
  const bool started = server_make == Server::kVsftpd ? server.StartVsftpd(root.path(), &error)
                                                       : server.StartPyftpdlib(root.path(), &error);
  if (!started) {
    ADD_FAILURE() << error.toStdString();
    return tree;
  }
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port());
  CrawlRig crawl([](const QString& name) {
    return name.endsWith(".zip", Qt::CaseInsensitive) || name.endsWith(".gif", Qt::CaseInsensitive) ||
                   name.endsWith(".pdf")
               ? QStringLiteral("X")
               : QString();
  });
  const OperationResult crawled = crawl.Crawl(prefix + '/', 30000);
  EXPECT_TRUE(crawled.IsDone()) << crawled.reason.toStdString();
  RetrievalRig retrieval;
  for (const testing::EndedItem& item : retrieval.RetrieveAll(crawl.Rows(), 1)) {
    const QString row = item.address.mid(prefix.size());
    tree.rows << row;
    EXPECT_EQ(item.outcome, Outcome::Done) << row.toStdString() << ": " << item.reason.toStdString();
    tree.stored.insert(row, item.name);
    // The row names the file whose bytes arrived.
    const QByteArray content = retrieval.Stored(item.name);
    EXPECT_TRUE(content.startsWith("bytes of ")) << row.toStdString();
    EXPECT_TRUE(files.contains(content.mid(9))) << row.toStdString();
  }
  EXPECT_EQ(retrieval.StoredNames().size(), files.size());
  tree.rows.sort();
  return tree;
}

class FtpNamesTest : public ::testing::TestWithParam<Server> {};

// Names that differ in letter case alone are two files on every server.
TEST_P(FtpNamesTest, CaseTwinsAreTwoRowsAndTwoFiles) {
  const NamedTree tree = CrawlAndRetrieve(
      GetParam(), {"Case.gif", "case.gif", "README.ZIP", "readme.zip", "Docs/a.zip", "docs/a.zip"});
  EXPECT_EQ(tree.rows, QStringList({"/Case.gif", "/Docs/a.zip", "/README.ZIP", "/case.gif",
                                    "/docs/a.zip", "/readme.zip"}));
  EXPECT_EQ(tree.stored.value("/Case.gif"), "Case.gif");
  EXPECT_EQ(tree.stored.value("/case.gif"), "case.gif");
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpNamesTest,
                         ::testing::Values(Server::kPyftpdlib, Server::kVsftpd),
                         [](const auto& info) { return std::string(ServerName(info.param)); });

// A name made to drive a terminal: the row shows its control characters
// escaped, the retrieval sends them back as they were, and the stored name
// has "_" in their place.
TEST(FtpNames, ControlCharactersAreEscapedInRowsAndReplacedInStoredNames) {
  const NamedTree tree =
      CrawlAndRetrieve(Server::kPyftpdlib, {"esc\x1b]0;TITLE\x07\x1b[31mRED.pdf", "tab\there.pdf"});
  EXPECT_EQ(tree.rows, QStringList({"/esc%1B]0;TITLE%07%1B[31mRED.pdf", "/tab%09here.pdf"}));
  EXPECT_EQ(tree.stored.value("/esc%1B]0;TITLE%07%1B[31mRED.pdf"), "esc_]0;TITLE__[31mRED.pdf");
  EXPECT_EQ(tree.stored.value("/tab%09here.pdf"), "tab_here.pdf");
}

// vsftpd serves its names' bytes as they are on disk: Latin-1 ones come back
// byte for byte in RETR and in the CWD of the crawl.
TEST(FtpNames, Latin1NamesOnVsftpdAreRetrievedByTheirOwnBytes) {
  const NamedTree tree =
      CrawlAndRetrieve(Server::kVsftpd, {"caf\xe9.pdf", "r\xe9sum\xe9/cv.pdf", "na\xc3\xafve.pdf"});
  EXPECT_EQ(tree.rows, QStringList({"/caf%E9.pdf", "/naïve.pdf", "/r%E9sum%E9/cv.pdf"}));
  EXPECT_EQ(tree.stored.value("/caf%E9.pdf"), "caf%E9.pdf");
  EXPECT_EQ(tree.stored.value("/naïve.pdf"), "naïve.pdf");
}

}  // namespace
}  // namespace kelvane
