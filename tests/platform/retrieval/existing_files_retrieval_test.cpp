// A second retrieval into a destination that holds the files already: keep
// both, skip the server's copy, or replace it with a newer one. The servers'
// own logs tell what was asked: a skip sends no GET for a body and no RETR.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimeZone>

#include "platform/retrieval/retrieval_rig.h"
#include "support/fetch_text.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::EndedItem;
using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::FetchText;
using testing::RetrievalRig;

const QDateTime kFirstTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
const QDateTime kLaterTime = kFirstTime.addSecs(3600);

bool WriteDated(const QString& path, const QByteArray& bytes, const QDateTime& time) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    return false;
  // Written out first: a later flush would give the file the time of that write.
  return file.flush() && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QDateTime StoredTime(const RetrievalRig& rig, const QString& name) {
  return QFileInfo(rig.user_settings.destination + name).lastModified().toUTC();
}

// What the second run must leave: "same.bin" did not change on the server,
// "changed.bin" did (other bytes, a later time).
struct Case {
  ExistingFiles existing;
  QStringList names;       // in the destination afterwards
  QByteArray changed;      // what "changed.bin" holds afterwards
  bool same_fetched;       // the unchanged file's body came again
  BatchCounts counts;
  const char* summary;
};

const Case kCases[] = {
    {ExistingFiles::KeepBoth,
     {"changed.bin", "changed_copy1.bin", "same.bin", "same_copy1.bin"}, "first", true,
     {2, 0, 0, 0}, "2 retrieved, 0 failed"},
    {ExistingFiles::Skip, {"changed.bin", "changed_copy1.bin", "same.bin"}, "first", false,
     {1, 0, 1, 0}, "1 retrieved, 1 skipped, 0 failed"},
    {ExistingFiles::Newer, {"changed.bin", "same.bin"}, "second and longer", false,
     {1, 0, 1, 0}, "1 retrieved, 1 skipped, 0 failed"},
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return ExistingFilesText(info.param.existing).toStdString();
}

// Runs the second batch with the case's setting and checks what it left.
void CheckSecondRun(RetrievalRig& rig, const Case& c, const QStringList& addresses) {
  rig.user_settings.existing_files = c.existing;
  const QList<EndedItem> items = rig.RetrieveAll(addresses, 1);
  ASSERT_EQ(items.size(), 2);
  for (const EndedItem& item : items)
    EXPECT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
  EXPECT_EQ(rig.StoredNames(), c.names);
  EXPECT_EQ(rig.Stored("changed.bin"), c.changed);
  EXPECT_EQ(rig.Stored("same.bin"), "same");
  const BatchCounts& counts = rig.queue.Counts();
  EXPECT_EQ(counts.retrieved, c.counts.retrieved);
  EXPECT_EQ(counts.skipped, c.counts.skipped);
  EXPECT_EQ(counts.failed, 0);
  EXPECT_EQ(rig.status.Status(1), QString::fromLatin1(c.summary));
  // A replaced file takes its new server time; a skipped one keeps its own.
  EXPECT_EQ(StoredTime(rig, "changed.bin"),
            c.existing == ExistingFiles::Newer ? kLaterTime : kFirstTime);
  EXPECT_EQ(StoredTime(rig, "same.bin"), kFirstTime);
}

class HttpExistingFilesTest : public ::testing::TestWithParam<Case> {};

TEST_P(HttpExistingFilesTest, ASecondRunKeepsSkipsOrReplaces) {
  const Case& c = GetParam();
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  ASSERT_TRUE(WriteDated(server.FilePath("same.bin"), "same", kFirstTime));
  ASSERT_TRUE(WriteDated(server.FilePath("changed.bin"), "first", kFirstTime));
  const QStringList addresses{server.Url("/same.bin").toString(),
                              server.Url("/changed.bin").toString()};
  RetrievalRig rig;
  rig.RetrieveAll(addresses, 1);
  ASSERT_EQ(rig.StoredNames(), QStringList({"changed.bin", "same.bin"}));
  ASSERT_TRUE(WriteDated(server.FilePath("changed.bin"), "second and longer", kLaterTime));
  NetworkTransferControl control;
  const int answers_before = FetchText(control, server.Url("/answers")).count(u'\n');

  CheckSecondRun(rig, c, addresses);

  const QStringList answers =
      FetchText(control, server.Url("/answers")).split(u'\n', Qt::SkipEmptyParts).mid(answers_before);
  // One request a file: a 304 for the unchanged one when it is compared, no HEAD first.
  EXPECT_EQ(answers, QStringList({c.same_fetched ? "200 /same.bin" : "304 /same.bin",
                                  "200 /changed.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Settings, HttpExistingFilesTest, ::testing::ValuesIn(kCases), CaseName);

// A server that ignores If-Modified-Since still shows by its head that the
// stored file is its copy: the item is skipped without storing the body.
TEST(HttpExistingFilesHeadTest, ASameHeadAfterAnIgnoredConditionSkips) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  RetrievalRig rig;
  const QString address = server.Url("/modified/Thu%2C%2004%20Mar%202021%2005%3A06%3A07%20GMT")
                              .toString();
  ASSERT_EQ(rig.RetrieveOne(address).outcome, Outcome::Done);
  const QStringList first = rig.StoredNames();
  ASSERT_EQ(first.size(), 1);
  rig.user_settings.existing_files = ExistingFiles::Skip;
  EXPECT_EQ(rig.RetrieveOne(address).outcome, Outcome::Done);
  EXPECT_EQ(rig.StoredNames(), first);
  EXPECT_EQ(rig.queue.Counts().skipped, 1);
}

enum class Make { kPyftpdlib, kVsftpd };

struct FtpCase {
  Make make;
  Case expected;
};

std::string FtpCaseName(const ::testing::TestParamInfo<FtpCase>& info) {
  return (info.param.make == Make::kPyftpdlib ? "Pyftpdlib_" : "Vsftpd_") +
         ExistingFilesText(info.param.expected.existing).toStdString();
}

QList<FtpCase> FtpCases() {
  QList<FtpCase> cases;
  for (Make make : {Make::kPyftpdlib, Make::kVsftpd})
    for (const Case& c : kCases) cases << FtpCase{make, c};
  return cases;
}

class FtpExistingFilesTest : public ::testing::TestWithParam<FtpCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteDated(tree_.filePath("pub/same.bin"), "same", kFirstTime));
    ASSERT_TRUE(WriteDated(tree_.filePath("pub/changed.bin"), "first", kFirstTime));
    QString error;
    const bool started = GetParam().make == Make::kPyftpdlib
                             ? server_.StartPyftpdlib(tree_.path(), &error)
                             : server_.StartVsftpd(tree_.path(), &error);
    ASSERT_TRUE(started) << error.toStdString();
  }
  QString Address(const QString& name) const {
    return QStringLiteral("ftp://127.0.0.1:%1/pub/%2").arg(server_.Port()).arg(name);
  }
  // The RETR commands the server received for `name` so far.
  qsizetype Retrieved(const QString& name) const {
    const QStringList commands = server_.ReceivedCommands();
    return std::count_if(commands.begin(), commands.end(), [&name](const QString& command) {
      return command.startsWith(QLatin1String("RETR ")) && command.endsWith(u'/' + name);
    });
  }

  QTemporaryDir tree_;
  FtpTestServer server_;
};

TEST_P(FtpExistingFilesTest, ASecondRunKeepsSkipsOrReplaces) {
  const Case& c = GetParam().expected;
  const QStringList addresses{Address("same.bin"), Address("changed.bin")};
  RetrievalRig rig;
  rig.RetrieveAll(addresses, 1);
  ASSERT_EQ(rig.StoredNames(), QStringList({"changed.bin", "same.bin"}));
  ASSERT_EQ(Retrieved("same.bin"), 1);
  ASSERT_TRUE(WriteDated(tree_.filePath("pub/changed.bin"), "second and longer", kLaterTime));

  CheckSecondRun(rig, c, addresses);

  EXPECT_EQ(Retrieved("same.bin"), c.same_fetched ? 2 : 1);
  EXPECT_EQ(Retrieved("changed.bin"), 2);
}

INSTANTIATE_TEST_SUITE_P(Settings, FtpExistingFilesTest, ::testing::ValuesIn(FtpCases()),
                         FtpCaseName);

// A crawl's listing gave the size and the time: nothing is asked of the
// server for a file it shows to be stored already, not even a log-in.
TEST(FtpListedExistingFilesTest, AListedSizeAndTimeSkipWithoutASession) {
  QTemporaryDir tree;
  ASSERT_TRUE(WriteDated(tree.filePath("pub/same.bin"), "same", kFirstTime));
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(tree.path(), &error)) << error.toStdString();
  const QString address = QStringLiteral("ftp://127.0.0.1:%1/pub/same.bin").arg(server.Port());
  RetrievalRig rig;
  ASSERT_EQ(rig.RetrieveOne(address).outcome, Outcome::Done);
  const qsizetype commands_before = server.ReceivedCommands().size();
  rig.user_settings.existing_files = ExistingFiles::Skip;
  ASSERT_TRUE(rig.queue.Retrieve({RetrievalItem{address, 4, kFirstTime}}));
  rig.WaitForBatch();
  EXPECT_EQ(rig.queue.Counts().skipped, 1);
  EXPECT_EQ(rig.StoredNames(), QStringList({"same.bin"}));
  EXPECT_EQ(server.ReceivedCommands().size(), commands_before);
}

}  // namespace
}  // namespace kelvane
