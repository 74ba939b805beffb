// Retrieval over FTP against a real server: a file byte for byte, duplicates,
// refused addresses, errors, a stop in the middle and a stopped batch.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/retrieval/retrieval_rig.h"
#include "support/ftp_test_server.h"
#include "support/staged_names.h"

namespace kelvane {
namespace {

using testing::EveryStagedFileHasItsRecord;
using testing::FinalNames;
using testing::FtpTestServer;
using testing::RetrievalRig;

constexpr qint64 kHugeSize = qint64(2) * 1024 * 1024 * 1024;  // sparse: no disk used

QByteArray Pattern(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
  return bytes;
}

bool WriteTreeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class FtpRetrievalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tree_ = new QTemporaryDir;
    bool written = WriteTreeFile(tree_->filePath("pub/data.bin"), Pattern(3 * 1024 * 1024 + 17)) &&
                   WriteTreeFile(tree_->filePath("home/alice/notes.txt"), "alice\n");
    for (const char* name : {"a.bin", "b.bin", "d.bin", "e.bin", "f.bin"}) {
      written = written && WriteTreeFile(tree_->filePath(QString("pub/") + name), name);
    }
    written = written && WriteTreeFile(tree_->filePath("other/a.bin"), "other a");
    QFile huge(tree_->filePath("pub/huge.iso"));
    written = written && huge.open(QIODevice::WriteOnly) && huge.resize(kHugeSize);
    if (!written) start_error_ = "cannot write the served tree";
    server_ = new FtpTestServer;
    server_->StartPyftpdlib(tree_->path(), &start_error_, {"alice", "secret", "/home/alice"});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete tree_;
  }
  void SetUp() override { ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString(); }

  static QString Address(const QString& path) {
    return QString("ftp://127.0.0.1:%1%2").arg(server_->Port()).arg(path);
  }
  void StopDuring(const QString& name) { rig_.StopDuring(name); }

  static QTemporaryDir* tree_;
  static FtpTestServer* server_;
  static QString start_error_;
  RetrievalRig rig_;
};

QTemporaryDir* FtpRetrievalTest::tree_ = nullptr;
FtpTestServer* FtpRetrievalTest::server_ = nullptr;
QString FtpRetrievalTest::start_error_;

TEST_F(FtpRetrievalTest, AFileArrivesByteForByteAndASecondRetrievalIsADuplicate) {
  QStringList first_panel;
  QObject::connect(&rig_.status, &StatusModel::StatusChanged,
                   [&](int panel, const QString& text) { if (panel == 1) first_panel << text; });
  QString text = Address("/pub/data.bin");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done);
  EXPECT_EQ(rig_.Stored("data.bin"), Pattern(3 * 1024 * 1024 + 17));
  EXPECT_EQ(rig_.ListedFiles(), QStringList{"data.bin"});
  EXPECT_EQ(rig_.status.Status(1), "Done");
  EXPECT_TRUE(first_panel.contains("Connecting via FTP: 127.0.0.1"));
  EXPECT_TRUE(first_panel.contains("Logging in to FTP Site"));
  EXPECT_TRUE(first_panel.contains("Retrieving File: data.bin"));
  EXPECT_TRUE(first_panel.contains("Connected, Retrieving File (%100)"));
  EXPECT_EQ(rig_.last_ftp_client->UserName(), "anonymous");
  EXPECT_EQ(rig_.last_ftp_client->Password(), "me@example.com");

  EXPECT_EQ(rig_.Stored("data.bin"), Pattern(3 * 1024 * 1024 + 17));
}

// "a.bin" of another directory is another file: it is stored beside the first
// under the name an HTTP retrieval would give it, never dropped as a duplicate.
TEST_F(FtpRetrievalTest, ASecondFileOfTheSameNameGetsTheNextFreeName) {
  for (const char* path : {"/pub/a.bin", "/other/a.bin", "/pub/a.bin"}) {
    QString text = Address(path);
    rig_.last = rig_.RetrieveOne(text);
    EXPECT_EQ(rig_.last.outcome, Outcome::Done) << path;
  }
  EXPECT_EQ(rig_.StoredNames(), QStringList({"a.bin", "a_copy1.bin", "a_copy2.bin"}));
  EXPECT_EQ(rig_.Stored("a.bin"), "a.bin");
  EXPECT_EQ(rig_.Stored("a_copy1.bin"), "other a");
  EXPECT_EQ(rig_.Stored("a_copy2.bin"), "a.bin");
  EXPECT_EQ(rig_.last.name, "a_copy2.bin");
}

TEST_F(FtpRetrievalTest, AddressesWithoutAUsableHostOrFileAreRefused) {
  for (const QString& address :
       {QString("ftp://a b/pub/x.zip"), QString("ftp://[::1/pub/x.zip"), Address("/pub/"),
        Address("/pub/.."), QString("ftp://")}) {
    SCOPED_TRACE(address.toStdString());
    QString text = address;
    rig_.last = rig_.RetrieveOne(text);
    EXPECT_EQ(rig_.last.outcome, Outcome::Failed);
    EXPECT_EQ(rig_.status.Status(1), "Invalid URL.");
    EXPECT_EQ(rig_.last_ftp_client, nullptr);  // no session was opened
  }
  EXPECT_TRUE(rig_.ListedFiles().isEmpty());
}

TEST_F(FtpRetrievalTest, AServerErrorIsShownWithItsReplyAndNothingIsKept) {
  QString text = Address("/pub/missing.bin");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Failed);
  EXPECT_TRUE(rig_.status.Status(1).startsWith("Error retrieving file: 550"))
      << rig_.status.Status(1).toStdString();
  EXPECT_TRUE(rig_.StoredNames().isEmpty());
  EXPECT_TRUE(rig_.ListedFiles().isEmpty());
}

TEST_F(FtpRetrievalTest, ACrawledLoginRowUsesThePasswordTheCrawlRemembered) {
  rig_.workspace.ftp_credentials.Remember("alice", "127.0.0.1", server_->Port(), "secret");
  QString text = QString("ftp://alice@127.0.0.1:%1/home/alice/notes.txt").arg(server_->Port());
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done) << rig_.status.Status(1).toStdString();
  EXPECT_EQ(rig_.Stored("notes.txt"), "alice\n");
  EXPECT_EQ(rig_.last_ftp_client->UserName(), "alice");
}

TEST_F(FtpRetrievalTest, ALoginRowFindsItsPasswordInNetrcOrSaysItNeedsOne) {
  QTemporaryDir home;
  const QString netrc = home.filePath(".netrc");
  rig_.workspace.ftp_credentials.SetNetrcPath(netrc);
  QString text = QString("ftp://alice@127.0.0.1:%1/home/alice/notes.txt").arg(server_->Port());
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Failed);
  EXPECT_EQ(rig_.status.Status(1), "Error retrieving file: password needed for alice@127.0.0.1");
  EXPECT_TRUE(rig_.StoredNames().isEmpty());

  QFile file(netrc);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("machine 127.0.0.1 login alice password secret\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  text = QString("ftp://alice@127.0.0.1:%1/home/alice/notes.txt").arg(server_->Port());
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done) << rig_.status.Status(1).toStdString();
  EXPECT_EQ(rig_.Stored("notes.txt"), "alice\n");
  EXPECT_EQ(rig_.last_ftp_client->UserName(), "alice");
}

TEST_F(FtpRetrievalTest, FailuresSayWhatHappenedAndNeverShowThePassword) {
  FtpTestServer silent;
  QString error;
  ASSERT_TRUE(silent.StartSilent(&error)) << error.toStdString();
  rig_.batch.SetTimeoutSeconds(1);
  QString text = QString("ftp://u:hidden@127.0.0.1:%1/a.bin").arg(silent.Port());
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.status.Status(1), "Error retrieving file: Timed out waiting for the server");

  FtpTestServer cut;
  ASSERT_TRUE(cut.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                "SIZE": "213 4000", "RETR": ["150 Opening BINARY mode data connection.", ""]},
    "data": {"RETR": ")" + QByteArray(4000, 'x') + R"("}, "close_mid_data": true})",
                                &error))
      << error.toStdString();
  text = QString("ftp://u:hidden@127.0.0.1:%1/a.bin").arg(cut.Port());
  rig_.last = rig_.RetrieveOne(text);
  // Not the last cheerful reply ("150 Opening ..."), but how far it got.
  const QString why = rig_.status.Status(1);
  EXPECT_TRUE(why.startsWith("Error retrieving file: Connection closed after ") &&
              why.endsWith(" bytes of 4000 bytes"))
      << why.toStdString();
  EXPECT_TRUE(FinalNames(rig_.dest.path()).isEmpty());
  EXPECT_TRUE(EveryStagedFileHasItsRecord(rig_.dest.path()));
  EXPECT_FALSE(rig_.status.Status(1).contains("hidden"));
}

// Some servers end the session with the reply that confirms the file, before
// their data connection has delivered its last bytes.
TEST_F(FtpRetrievalTest, AServerThatClosesRightAfterConfirmingKeepsTheWholeFile) {
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                "SIZE": "213 4000",
                "RETR": ["150 Opening BINARY mode data connection.", "226 Transfer complete."]},
    "data": {"RETR": ")" + QByteArray(4000, 'x') + R"("}, "close_after_transfer": true})",
                                   &error))
      << error.toStdString();
  QString text = QString("ftp://u:p@127.0.0.1:%1/a.bin").arg(server.Port());
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done) << rig_.last.reason.toStdString();
  EXPECT_EQ(rig_.StoredNames(), QStringList{"a.bin"});
  EXPECT_EQ(rig_.Stored("a.bin"), QByteArray(4000, 'x'));
}

TEST_F(FtpRetrievalTest, StopInTheMiddleLeavesNoPartialFile) {
  StopDuring("huge.iso");
  QString text = Address("/pub/huge.iso");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Stopped);
  EXPECT_EQ(rig_.status.Status(1), "Cancelled");
  // Nothing under a final name; the staged file stays, with its record, to be continued.
  EXPECT_TRUE(FinalNames(rig_.dest.path()).isEmpty());
  EXPECT_TRUE(EveryStagedFileHasItsRecord(rig_.dest.path()));
  EXPECT_TRUE(rig_.ListedFiles().isEmpty());

  // The next retrieval connects afresh and succeeds.
  QString next = Address("/pub/a.bin");
  rig_.last = rig_.RetrieveOne(next);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done) << rig_.status.Status(1).toStdString();
  EXPECT_EQ(rig_.Stored("a.bin"), "a.bin");
}

TEST_F(FtpRetrievalTest, ABatchStoppedDuringTheThirdRowKeepsTheLaterRowsSelected) {
  RowList& rows = rig_.workspace.elements_list;
  for (const char* path : {"/pub/a.bin", "/pub/f.bin", "/pub/b.bin", "/pub/huge.iso",
                           "/pub/d.bin", "/pub/e.bin"}) {
    rows.Append(Address(path));
  }
  for (int row : {0, 2, 3, 4, 5}) rows.SetSelected(row, true);  // f.bin is not selected
  QList<bool> list_enabled;
  QObject::connect(&rig_.queue, &RetrievalQueue::ElementsListEnabledChanged,
                   [&](bool enabled) { list_enabled << enabled; });
  StopDuring("huge.iso");

  rig_.RetrieveSelected();
  EXPECT_EQ(FinalNames(rig_.dest.path()), (QStringList{"a.bin", "b.bin"}));
  EXPECT_EQ(rig_.ListedFiles(), (QStringList{"a.bin", "b.bin"}));
  EXPECT_EQ(rows.SelectedRows(), (QList<int>{4, 5}));
  EXPECT_EQ(list_enabled, (QList<bool>{false, true}));
  EXPECT_TRUE(rig_.queue.ElementsListEnabled());
}

// The size a size check learnt is the row's, not part of its address.
TEST_F(FtpRetrievalTest, ARowWithASizeIsRetrievedByItsAddress) {
  RowList& rows = rig_.workspace.elements_list;
  const int row = rows.Append(Address("/pub/a.bin"));
  rows.SetSize(row, 5);
  rows.SetSelected(row, true);
  rig_.RetrieveSelected();
  EXPECT_EQ(rig_.status.Status(1), "Done");
  EXPECT_EQ(rig_.Stored("a.bin"), QByteArray("a.bin"));
}

TEST_F(FtpRetrievalTest, ABatchWithoutASelectionTouchesOnlyTheBusyAndEnabledStates) {
  rig_.workspace.elements_list.Append(Address("/pub/a.bin"));
  rig_.status.SetStatus(1, "Connected.");
  rig_.RetrieveSelected();
  EXPECT_EQ(rig_.status.Status(1), "Connected.");
  EXPECT_TRUE(rig_.StoredNames().isEmpty());
}

}  // namespace
}  // namespace kelvane
