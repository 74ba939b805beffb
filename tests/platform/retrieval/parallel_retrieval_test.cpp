// Several items at once against the real servers: byte for byte, names that
// collide, a stop in the middle, a server that takes fewer sessions than
// asked, and FTP sessions kept (or lost) between files.
#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTimer>

#include "platform/retrieval/retrieval_rig.h"
#include "support/fetch_text.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/staged_names.h"

namespace kelvane {
namespace {

using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::EndedItem;
using testing::RetrievalRig;

constexpr int kFilesPerFolder = 15;
constexpr qint64 kLargeSize = qint64(4) << 30;  // sparse: no disk used

// Bytes that differ from file to file, so that a swapped file shows.
QByteArray Content(const QString& path) {
  QByteArray bytes = path.toUtf8();
  while (bytes.size() < 10240) bytes += bytes;
  return bytes.left(10240 + int(qHash(path) % 97));
}

// Two folders that hold the same names: "a/f00.bin" and "b/f00.bin".
QStringList TreePaths() {
  QStringList paths;
  for (const char* folder : {"a", "b"})
    for (int i = 0; i < kFilesPerFolder; ++i)
      paths << QStringLiteral("%1/f%2.bin").arg(folder).arg(i, 2, 10, QChar(u'0'));
  return paths;
}

bool WriteTreeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class Protocol { Http, Ftp };

std::string ProtocolName(const ::testing::TestParamInfo<Protocol>& info) {
  return info.param == Protocol::Http ? "Http" : "Ftp";
}

class ParallelRetrievalTest : public ::testing::TestWithParam<Protocol> {
 protected:
  static void SetUpTestSuite() {
    tree_ = new QTemporaryDir;
    http_ = new HttpTestServer;
    ftp_ = new FtpTestServer;
    limited_ftp_ = new FtpTestServer;
    bool written = true;
    for (const QString& path : TreePaths()) {
      written = written && WriteTreeFile(tree_->filePath(path), Content(path));
      http_->WriteFile(path, Content(path));
    }
    QFile large(tree_->filePath("large/big.iso"));
    written = written && QDir().mkpath(tree_->filePath("large")) &&
              large.open(QIODevice::WriteOnly) && large.resize(kLargeSize);
    if (!written) start_error_ = "cannot write the served tree";
    if (http_->Start(&start_error_) && ftp_->StartPyftpdlib(tree_->path(), &start_error_)) {
      limited_ftp_->AddOptions({"--per-ip", "2"});
      limited_ftp_->StartPyftpdlib(tree_->path(), &start_error_);
    }
  }
  static void TearDownTestSuite() {
    delete limited_ftp_;
    delete ftp_;
    delete http_;
    delete tree_;
  }
  void SetUp() override { ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString(); }

  static QString Address(Protocol protocol, const QString& path, const FtpTestServer* ftp = ftp_) {
    if (protocol == Protocol::Http) return http_->Url(u'/' + path).toString();
    return QStringLiteral("ftp://127.0.0.1:%1/%2").arg(ftp->Port()).arg(path);
  }

  // Retrieves at once and keeps every outcome in the order they came.
  QList<EndedItem> RetrieveAtOnce(const QStringList& addresses, int connections) {
    return rig_.RetrieveAll(addresses, connections);
  }

  static inline QTemporaryDir* tree_ = nullptr;
  static inline HttpTestServer* http_ = nullptr;
  static inline FtpTestServer* ftp_ = nullptr;
  static inline FtpTestServer* limited_ftp_ = nullptr;
  static inline QString start_error_;
  RetrievalRig rig_;
};

// Thirty files, half of them named like the other half, eight at once, into a
// destination that already holds one of the names: every file arrives whole
// under a name of its own, the file already there stays, and the list of
// downloaded files takes them in the order they ended.
TEST_P(ParallelRetrievalTest, ManyFilesArriveByteForByteUnderNamesThatNeverCollide) {
  ASSERT_TRUE(WriteTreeFile(rig_.user_settings.destination + "f00.bin", "mine"));
  QStringList addresses;
  QHash<QString, QString> path_of;
  for (const QString& path : TreePaths()) {
    addresses << Address(GetParam(), path);
    path_of.insert(addresses.last(), path);
  }

  const QList<EndedItem> outcomes = RetrieveAtOnce(addresses, 8);

  ASSERT_EQ(outcomes.size(), addresses.size());
  QSet<QString> names;
  QStringList finish_order;
  for (const EndedItem& outcome : outcomes) {
    SCOPED_TRACE(outcome.address.toStdString());
    ASSERT_EQ(outcome.outcome, Outcome::Done) << outcome.reason.toStdString();
    EXPECT_EQ(rig_.Stored(outcome.name), Content(path_of.value(outcome.address)));
    names.insert(outcome.name);
    finish_order << outcome.name;
  }
  EXPECT_EQ(names.size(), addresses.size());
  EXPECT_FALSE(names.contains("f00.bin"));
  EXPECT_EQ(rig_.Stored("f00.bin"), "mine");
  EXPECT_EQ(rig_.StoredNames().size(), addresses.size() + 1);  // no ".part" left
  EXPECT_EQ(rig_.ListedFiles(), finish_order);
  EXPECT_EQ(rig_.status.Status(1), "30 retrieved, 0 failed");
}

// A failure among successes is reported with its reason and the batch goes on.
TEST_P(ParallelRetrievalTest, AMissingFileFailsAloneWithItsReason) {
  const QStringList addresses{Address(GetParam(), "a/f01.bin"), Address(GetParam(), "a/none.bin"),
                              Address(GetParam(), "b/f01.bin")};
  const QList<EndedItem> outcomes = RetrieveAtOnce(addresses, 4);
  ASSERT_EQ(outcomes.size(), 3);
  int done = 0;
  for (const EndedItem& outcome : outcomes) {
    if (outcome.outcome == Outcome::Done) {
      ++done;
      continue;
    }
    EXPECT_EQ(outcome.address, addresses[1]);
    EXPECT_TRUE(outcome.reason.startsWith("Error retrieving file: "))
        << outcome.reason.toStdString();
    EXPECT_TRUE(outcome.reason.contains(GetParam() == Protocol::Http ? "404" : "550"))
        << outcome.reason.toStdString();
  }
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(rig_.status.Status(1).startsWith("2 retrieved, 1 failed"));
}

// Stop while four large files stream: every transfer ends, and nothing is
// left under a final name; a staged part that stays has its record, to be resumed.
TEST_P(ParallelRetrievalTest, StopDuringABatchLeavesNoPartialFile) {
  QStringList addresses;
  const QString large = GetParam() == Protocol::Http ? QStringLiteral("slow/300000")
                                                     : QStringLiteral("large/big.iso");
  for (int i = 0; i < 4; ++i) addresses << Address(GetParam(), large);
  QStringList staged_at_stop;
  // Stops once every item has bytes on the disk.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QStringList staged = QDir(rig_.dest.path()).entryList({"*.part"}, QDir::Files);
    if (staged.size() == 4 && !rig_.operations.StopRequested()) {
      staged_at_stop = staged;
      rig_.Stop();
    }
  });
  watch.start(20);

  const QList<EndedItem> outcomes = RetrieveAtOnce(addresses, 4);

  EXPECT_EQ(staged_at_stop.size(), 4);
  ASSERT_EQ(outcomes.size(), 4);
  for (const EndedItem& outcome : outcomes)
    EXPECT_EQ(outcome.outcome, Outcome::Stopped);
  EXPECT_EQ(testing::FinalNames(rig_.dest.path()), QStringList());
  EXPECT_TRUE(testing::EveryStagedFileHasItsRecord(rig_.dest.path()));
  EXPECT_EQ(rig_.ListedFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Protocols, ParallelRetrievalTest,
                         ::testing::Values(Protocol::Http, Protocol::Ftp), ProtocolName);

using ParallelHttpRetrievalTest = ParallelRetrievalTest;

// Each of the N slots keeps its connection from file to file (no new
// connection per file), and the end of the batch closes them all.
TEST_F(ParallelHttpRetrievalTest, EachSlotKeepsOneConnectionAndTheBatchEndClosesThem) {
  NetworkTransferControl counter;
  const auto count = [&](const char* route) {
    return testing::FetchText(counter, http_->Url(route)).toInt();
  };
  QStringList addresses;
  for (const QString& path : TreePaths()) addresses << Address(Protocol::Http, path);
  for (const int at_once : {1, 4}) {
    SCOPED_TRACE(at_once);
    const int before = count("/connections");
    const QList<EndedItem> outcomes = RetrieveAtOnce(addresses, at_once);
    ASSERT_EQ(outcomes.size(), addresses.size());
    for (const EndedItem& outcome : outcomes)
      EXPECT_EQ(outcome.outcome, Outcome::Done) << outcome.reason.toStdString();
    EXPECT_EQ(count("/connections") - before, at_once);
    testing::WaitFor([&] { return count("/open-connections") == 0; },
                     "the server to see the batch's connections closed", 5000);
  }
}

using ParallelFtpRetrievalTest = ParallelRetrievalTest;

// Four sessions asked of a server that takes two from one address: the
// refused ones wait for the two it took, and every file still arrives.
TEST_F(ParallelFtpRetrievalTest, AServerThatTakesTwoSessionsStillDeliversEveryFile) {
  QStringList addresses;
  for (const QString& path : TreePaths().mid(0, 12))
    addresses << Address(Protocol::Ftp, path, limited_ftp_);
  const QList<EndedItem> outcomes = RetrieveAtOnce(addresses, 4);
  ASSERT_EQ(outcomes.size(), 12);
  for (const EndedItem& outcome : outcomes) {
    ASSERT_EQ(outcome.outcome, Outcome::Done) << outcome.reason.toStdString();
    EXPECT_EQ(rig_.Stored(outcome.name),
              Content(outcome.address.section(u'/', 3, -1)));
  }
  EXPECT_LE(rig_.ftp_sessions.OpenToServer(FtpLogin{"127.0.0.1", limited_ftp_->Port()}), 2);
}

// The rows of the elements list, several at once: the retrieved rows leave
// the selection and the failed one stays selected.
TEST_F(ParallelFtpRetrievalTest, SelectedRowsAtOnceKeepOnlyTheFailedRowSelected) {
  for (const QString& path :
       {QString("a/f02.bin"), QString("a/missing.bin"), QString("b/f02.bin")}) {
    rig_.workspace.elements_list.Append(Address(Protocol::Ftp, path));
    rig_.workspace.elements_list.SetSelected(rig_.workspace.elements_list.Count() - 1, true);
  }
  rig_.connections = 3;
  rig_.RetrieveSelected();
  EXPECT_EQ(rig_.workspace.elements_list.SelectedRows(), QList<int>{1});
  EXPECT_EQ(rig_.StoredNames(), QStringList({"f02.bin", "f02_copy1.bin"}));
  EXPECT_TRUE(rig_.status.Status(1).startsWith("2 retrieved, 1 failed"));
}

// A scripted server that the test watches: one log-in serves every file while
// the session lasts; when the server closes it between files, the next file
// opens a new session, once, and still arrives.
class FtpSessionReuseTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Start(bool closes_between_files) {
    const QByteArray close = closes_between_files ? R"(, "close_after_retr": 1)" : "";
    const QByteArray script = R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
        "TYPE": "200 Binary.", "SIZE": "213 5"}, "data": {"RETR": "hello"})" + close + "}";
    return server_.StartScripted(script, &error_);
  }
  QString Address(int i) const {
    return QStringLiteral("ftp://127.0.0.1:%1/pub/f%2.bin").arg(server_.Port()).arg(i);
  }
  int LogIns() const { return int(server_.ReceivedCommands().count("USER anonymous")); }

  FtpTestServer server_;
  QString error_;
  RetrievalRig rig_;
};

TEST_P(FtpSessionReuseTest, OneAtATimeLogsInOncePerSession) {
  const bool closes = GetParam();
  ASSERT_TRUE(Start(closes)) << error_.toStdString();
  for (int i = 0; i < 3; ++i) {
    QString text = Address(i);
    rig_.last = rig_.RetrieveOne(text);
    EXPECT_EQ(rig_.last.outcome, Outcome::Done) << rig_.status.Status(1).toStdString();
    EXPECT_EQ(rig_.status.Status(1), "Done");
  }
  EXPECT_EQ(rig_.StoredNames(), QStringList({"f0.bin", "f1.bin", "f2.bin"}));
  EXPECT_EQ(rig_.Stored("f2.bin"), "hello");
  EXPECT_EQ(LogIns(), closes ? 3 : 1);
}

TEST_P(FtpSessionReuseTest, AtOnceOverOneSessionLogsInOncePerSession) {
  const bool closes = GetParam();
  ASSERT_TRUE(Start(closes)) << error_.toStdString();
  const QList<EndedItem> outcomes = rig_.RetrieveAll({Address(0), Address(1), Address(2)}, 1);
  ASSERT_EQ(outcomes.size(), 3);
  for (const EndedItem& outcome : outcomes)
    EXPECT_EQ(outcome.outcome, Outcome::Done) << outcome.reason.toStdString();
  EXPECT_EQ(rig_.StoredNames(), QStringList({"f0.bin", "f1.bin", "f2.bin"}));
  EXPECT_EQ(LogIns(), closes ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(KeptOrClosed, FtpSessionReuseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ClosedBetweenFiles" : "KeptOpen");
                         });

}  // namespace
}  // namespace kelvane
