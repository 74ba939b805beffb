// A stored file takes the modification time its server gives (HTTP
// Last-Modified, FTP MDTM), so that later runs can compare; a time that does
// not parse or lies too far ahead is not applied.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include "platform/retrieval/retrieval_rig.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::RetrievalRig;

// Every expected time is built from this constant; it is in UTC so it compares equal to
// StoredTime, which converts the file's local time to UTC.
const QDateTime kServerTime(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc());

// setFileTime needs an open file, so the file is opened ReadWrite, which does not truncate it; the
// result is false if either the open or the time change fails.
bool SetModified(const QString& path, const QDateTime& time) {
  QFile file(path);
  return file.open(QIODevice::ReadWrite) &&
         file.setFileTime(time, QFileDevice::FileModificationTime);
}

// The destination and the name are joined without a separator, so the destination must already end
// in one.
QDateTime StoredTime(const RetrievalRig& rig, const QString& name) {
  return QFileInfo(rig.user_settings.destination + name).lastModified().toUTC();
}

// A time written just now: within a minute of the test's clock.
bool WrittenNow(const QDateTime& time) {
  // secsTo is signed, so qAbs accepts a time up to 59 s on either side of the clock. For example,
  // a stored time 30 s ahead gives secsTo = -30, which is within the limit.
  return qAbs(time.secsTo(QDateTime::currentDateTimeUtc())) < 60;
}

// The test server sends a static file's own time on its disk as Last-Modified.
TEST(HttpServerTimeTest, AStaticFileArrivesWithItsTimeOnTheServer) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("old.bin", "from long ago");
  // The disk time is set before the retrieval so that the server's Last-Modified carries
  // kServerTime.
  ASSERT_TRUE(SetModified(server.FilePath("old.bin"), kServerTime));
  RetrievalRig rig;
  const testing::EndedItem item = rig.RetrieveOne(server.Url("/old.bin").toString());
  ASSERT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
  EXPECT_EQ(rig.Stored("old.bin"), "from long ago");
  EXPECT_EQ(StoredTime(rig, "old.bin"), kServerTime);
}

// Every case runs in one rig, and each waits for its own item to end before the next starts.
TEST(HttpServerTimeTest, EveryDateFormIsKeptAndAnUnusableOneIsNot) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  RetrievalRig rig;
  // header is the raw Last-Modified value, and applied says whether the stored file must carry
  // kServerTime or a time near now. The three accepted forms are the date layouts HTTP allows,
  // each naming kServerTime. The cases without it are a far-future time, text that is not a date,
  // and a numeric zone in place of GMT.
  const struct {
    const char* header;
    bool applied;
  } cases[] = {
      {"Thu, 04 Mar 2021 05:06:07 GMT", true},
      {"Thursday, 04-Mar-21 05:06:07 GMT", true},
      {"Thu Mar  4 05:06:07 2021", true},
      {"Fri, 01 Jan 2100 00:00:00 GMT", false},
      {"not a date", false},
      {"Thu, 04 Mar 2021 05:06:07 +0100", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // The header travels in the path under /modified/, percent-encoded so that its spaces and
    // commas survive the URL.
    const QString path = "/modified/" + QString::fromLatin1(QUrl::toPercentEncoding(c.header));
    const testing::EndedItem item = rig.RetrieveOne(server.Url(path).toString());
    ASSERT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
    // The stored name is taken from the ended item rather than built from the address.
    EXPECT_EQ(rig.Stored(item.name), "dated");
    const QDateTime stored = StoredTime(rig, item.name);
    if (c.applied) {
      EXPECT_EQ(stored, kServerTime);
    } else {
      // An unused time leaves the file with the time it was written. On failure, the stored time
      // is printed in ISO form.
      EXPECT_TRUE(WrittenNow(stored)) << stored.toString(Qt::ISODate).toStdString();
    }
  }
}

// Each value selects one of FtpTestServer's start methods below, so the same expectations run
// against every server program.
enum class Make { kPyftpdlib, kVsftpd, kProftpd, kPureFtpd };

// The returned text becomes the suffix of each instantiation's test name. "?" is reached only for
// a value outside the enum, and it keeps the function from ending without a return.
std::string MakeName(const ::testing::TestParamInfo<Make>& info) {
  switch (info.param) {
    case Make::kPyftpdlib: return "Pyftpdlib";
    case Make::kVsftpd: return "Vsftpd";
    case Make::kProftpd: return "Proftpd";
    case Make::kPureFtpd: return "PureFtpd";
  }
  return "?";
}

class FtpServerTimeTest : public ::testing::TestWithParam<Make> {};

TEST_P(FtpServerTimeTest, EachFileTakesTheTimeMdtmGives) {
  QTemporaryDir tree;
  ASSERT_TRUE(QDir().mkpath(tree.filePath("pub")));
  // A second time, 400 days earlier, makes a swap between the two files show up as a mismatch.
  const QDateTime second_time = kServerTime.addDays(-400);
  // Each file's content is its own name, so the stored bytes tell which file arrived.
  for (const auto& [name, time] : {std::pair{"a.bin", kServerTime}, {"b.bin", second_time}}) {
    QFile file(tree.filePath(QStringLiteral("pub/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name);
    file.close();
    // The time is set after the content is written and closed, because a later write would move
    // the modification time again.
    ASSERT_TRUE(SetModified(file.fileName(), time));
  }
  FtpTestServer server;
  QString error;
  bool started = false;
  switch (GetParam()) {
    case Make::kPyftpdlib: started = server.StartPyftpdlib(tree.path(), &error); break;
    case Make::kVsftpd: started = server.StartVsftpd(tree.path(), &error); break;
    case Make::kProftpd: started = server.StartProftpd(tree.path(), &error); break;
    case Make::kPureFtpd: started = server.StartPureFtpd(tree.path(), &error); break;
  }
  ASSERT_TRUE(started) << error.toStdString();
  RetrievalRig rig;
  // The server's root is tree.path(), so /pub/ in the address reaches the folder made above.
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(server.Port());
  const QList<testing::EndedItem> items =
      rig.RetrieveAll({prefix + "a.bin", prefix + "b.bin"}, 1);
  ASSERT_EQ(items.size(), 2);
  for (const auto& item : items) ASSERT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
  EXPECT_EQ(rig.Stored("a.bin"), "a.bin");
  EXPECT_EQ(StoredTime(rig, "a.bin"), kServerTime);
  EXPECT_EQ(StoredTime(rig, "b.bin"), second_time);
}

INSTANTIATE_TEST_SUITE_P(Makes, FtpServerTimeTest,
                         ::testing::Values(Make::kPyftpdlib, Make::kVsftpd, Make::kProftpd,
                                           Make::kPureFtpd),
                         MakeName);

// A scripted server shows the commands: FEAT once per session, MDTM only
// where FEAT offers it, and a time that cannot be used is not applied.
TEST(FtpServerTimeScriptTest, MdtmOnlyWhenOfferedAndOnlyAUsableTimeApplied) {
  // feat is the FEAT reply written with \n line breaks, mdtm is the MDTM reply, asks_time says
  // whether MDTM must be sent for each file, and expected is the stored time. The second case's
  // fraction .250 adds 250 ms. A far-future time, an unparsable time and a 550 error are all asked
  // for but not applied. When FEAT omits MDTM or is refused, no MDTM is sent at all.
  const struct {
    const char* feat;
    const char* mdtm;
    bool asks_time;
    QDateTime expected;  // invalid: written now
  } cases[] = {
      {"211-Features:\n MDTM\n SIZE\n211 End", "213 20210304050607", true, kServerTime},
      {"211-Features:\n MDTM\n211 End", "213 20210304050607.250", true, kServerTime.addMSecs(250)},
      {"211-Features:\n MDTM\n211 End", "213 21000101000000", true, {}},
      {"211-Features:\n MDTM\n211 End", "213 yesterday", true, {}},
      {"211-Features:\n MDTM\n211 End", "550 No such file.", true, {}},
      {"211-Features:\n SIZE\n211 End", "213 20210304050607", false, {}},
      {"500 FEAT not understood.", "213 20210304050607", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feat + std::string(" / ") + c.mdtm);
    // The FEAT text's real newlines become the two characters backslash and n, which keeps the
    // JSON string valid; it decodes back to a multi-line reply. The MDTM text is pasted in
    // unescaped, so it must hold no quote or backslash.
    const QByteArray script =
        QByteArray(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
        "TYPE": "200 Binary.", "SIZE": "213 5", "FEAT": )") +
        '"' + QByteArray(c.feat).replace("\n", "\\n") + R"(", "MDTM": ")" + c.mdtm +
        R"("}, "data": {"RETR": "hello"}})";
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(server.StartScripted(script, &error)) << error.toStdString();
    RetrievalRig rig;
    const QString prefix = QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(server.Port());
    const QList<testing::EndedItem> items =
        rig.RetrieveAll({prefix + "one.bin", prefix + "two.bin"}, 1);
    ASSERT_EQ(items.size(), 2);
    for (const auto& item : items) ASSERT_EQ(item.outcome, Outcome::Done);
    const QStringList commands = server.ReceivedCommands();
    // Two files in one session with a single FEAT show that the feature answer is reused for the
    // second file.
    EXPECT_EQ(commands.count("FEAT"), 1) << commands.join(" | ").toStdString();
    EXPECT_EQ(commands.contains("MDTM /pub/one.bin"), c.asks_time);
    EXPECT_EQ(commands.contains("MDTM /pub/two.bin"), c.asks_time);
    for (const QString& name : {QStringLiteral("one.bin"), QStringLiteral("two.bin")}) {
      const QDateTime stored = StoredTime(rig, name);
      if (c.expected.isValid()) {
        EXPECT_EQ(stored, c.expected);
      } else {
        EXPECT_TRUE(WrittenNow(stored)) << stored.toString(Qt::ISODate).toStdString();
      }
    }
  }
}

// A time the crawl's listing gave (MLSD) is taken as it is: no MDTM goes
// for it, and a row the listing gave no time asks as usual.
TEST(FtpServerTimeScriptTest, AListedTimeIsTakenWithoutAskingMdtm) {
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartScripted(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
      "TYPE": "200 Binary.", "FEAT": "211-Features:\n MDTM\n MLST modify*;size*;\n211 End",
      "MDTM": "213 20210304050607"}, "data": {"RETR": "hello"}})",
                                   &error))
      << error.toStdString();
  RetrievalRig rig;
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1/pub/").arg(server.Port());
  // The listed time is three years before the MDTM reply, so the stored time shows which of the
  // two sources was applied.
  const QDateTime listed_time = kServerTime.addYears(-3);
  // The entry is keyed by the full address, as a crawl's listing would give it; 5 is the listed
  // size.
  rig.listed.insert(prefix + "listed.bin", ListedFile{5, listed_time});
  RowList& rows = rig.workspace.elements_list;
  for (const char* name : {"listed.bin", "unlisted.bin"}) {
    rows.Append(prefix + name);
    // Count() - 1 is the row just appended, so both rows end up selected for RetrieveSelected.
    rows.SetSelected(rows.Count() - 1, true);
  }
  rig.RetrieveSelected();
  ASSERT_EQ(rig.ended.size(), 2);
  for (const auto& item : rig.ended) ASSERT_EQ(item.outcome, Outcome::Done);
  const QStringList commands = server.ReceivedCommands();
  EXPECT_FALSE(commands.contains("MDTM /pub/listed.bin")) << commands.join(" | ").toStdString();
  EXPECT_TRUE(commands.contains("MDTM /pub/unlisted.bin")) << commands.join(" | ").toStdString();
  EXPECT_EQ(StoredTime(rig, "listed.bin"), listed_time);
  EXPECT_EQ(StoredTime(rig, "unlisted.bin"), kServerTime);
}

// Several files of one folder: one machine listing of the folder tells their
// times and sizes, instead of a MDTM for each; a name the listing does not
// show is asked as usual, and a folder of too few files is not listed.
TEST(FtpServerTimeScriptTest, OneListingOfTheFolderTellsTheTimesOfItsFiles) {
  FtpTestServer server;
  QString error;
  // FEAT offers MLST with modify and size, and every MDTM answers kServerTime, which is distinct
  // from the listing's time.
  ASSERT_TRUE(server.StartScripted(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
      "TYPE": "200 Binary.", "CWD": "250 Here.",
      "FEAT": "211-Features:\n MDTM\n MLST modify*;size*;\n211 End",
      "MDTM": "213 20210304050607"},
      "data": {"RETR": "hello", "MLSD": "type=cdir; .\r\ntype=file;size=5;modify=20180102030405; a.bin\r\ntype=file;size=5;modify=20180102030405; b.bin\r\ntype=file;modify=20180102030405; c.bin\r\ntype=dir;modify=20180102030405; d.bin"}})",
                                   &error))
      << error.toStdString();
  RetrievalRig rig;
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port());
  QStringList addresses;
  for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"}) addresses << prefix + "pub/" + name;
  // e.bin is alone in its folder, which the test treats as too few files to list.
  addresses << prefix + "other/e.bin";
  const QList<testing::EndedItem> items = rig.RetrieveAll(addresses, 1);
  ASSERT_EQ(items.size(), 5);
  for (const auto& item : items) ASSERT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
  const QStringList commands = server.ReceivedCommands();
  const std::string log = commands.join(" | ").toStdString();
  // The pattern counts MLSD commands whatever their argument; pub/ must be listed once for its
  // four names.
  EXPECT_EQ(commands.filter(QRegularExpression("^MLSD")).size(), 1) << log;
  // d.bin is listed only as a directory, so it is asked for like e.bin; a, b and c are not asked
  // for, c even without a size.
  EXPECT_EQ(commands.filter(QRegularExpression("^MDTM")),
            QStringList({"MDTM /pub/d.bin", "MDTM /other/e.bin"}))
      << log;
  const QDateTime listed_time(QDate(2018, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
  for (const char* name : {"a.bin", "b.bin", "c.bin"}) EXPECT_EQ(StoredTime(rig, name), listed_time);
  EXPECT_EQ(StoredTime(rig, "d.bin"), kServerTime);
  EXPECT_EQ(StoredTime(rig, "e.bin"), kServerTime);
}

}  // namespace
}  // namespace kelvane
