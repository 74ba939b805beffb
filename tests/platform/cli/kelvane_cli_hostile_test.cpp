// kelvane-cli against servers and pages that misbehave: nothing is written
// outside the destination, no malformed body passes for a file, and a stop or
// a termination signal ends the run and leaves nothing under the final name.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "platform/cli/cli_fixture.h"
#include "core/run/progress_line.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/hostile_responses.h"
#include "support/http_test_server.h"
#include "support/scoped_env.h"
#include "support/staged_names.h"

namespace kelvane::testing {
namespace {

class KelvaneCliHostileTest : public KelvaneCliTest {
 protected:
  void SetUp() override {
    KelvaneCliTest::SetUp();
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
  }

  QString Address(const QString& path) const { return server_.Url(path).toString(); }

  QStringList DestNames() const {
    return QDir(dest_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  void WriteSetting(const QString& key, const QString& value) {
    QSettings settings(config_.path() + "/Kelvane!/Kelvane!.ini", QSettings::IniFormat);
    settings.setValue("Settings/" + key, value);
  }

  HttpTestServer server_;
};

TEST_F(KelvaneCliHostileTest, GetFailsOnEveryMalformedResponseAndKeepsNothing) {
  const QList<HostileResponse> cases =
      kHostileResponses +
      QList<HostileResponse>{
          {"/truncated/2000000", "closed the connection 1000000 bytes before the end"}};
  for (const HostileResponse& c : cases) {
    SCOPED_TRACE(c.path);
    const QString address = Address(c.path);
    const CliResult result = Run({"get", address, "--dest", dest_.path(), "-q"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains(address)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(c.reason)) << result.err.toStdString();
    EXPECT_TRUE(FinalNames(dest_.path()).isEmpty()) << DestNames().join(' ').toStdString();
    EXPECT_TRUE(EveryStagedFileHasItsRecord(dest_.path())) << DestNames().join(' ').toStdString();
  }
}

// A link left in the destination, pointing outside it, is a taken name: the
// retrieval takes the next free name and never writes through the link.
TEST_F(KelvaneCliHostileTest, GetNeverWritesThroughADanglingLink) {
  const QString outside = work_.filePath("written.bin");
  ASSERT_TRUE(QFile::link(outside, dest_.filePath("data.bin")));
  ASSERT_TRUE(QFile::link(outside, dest_.filePath("data_copy1.bin.part")));
  server_.WriteFile("data.bin", "served");
  const CliResult result =
      Run({"get", Address("/data.bin"), "--dest", dest_.path(), "-q"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(Lines(result.out), QStringList{dest_.filePath("data_copy1.bin")});
  EXPECT_EQ(FileBytes(dest_.filePath("data_copy1.bin")), "served");
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_EQ(QFileInfo(dest_.filePath("data.bin")).symLinkTarget(), outside);

  // An FTP retrieval takes the name as a duplicate and leaves it alone.
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root));
  QFile remote(root + "/data.bin");
  ASSERT_TRUE(remote.open(QIODevice::WriteOnly));
  remote.write("ftp");
  remote.close();
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartPyftpdlib(root, &error)) << error.toStdString();
  const CliResult ftp_result =
      Run({"get", QStringLiteral("ftp://127.0.0.1:%1/data.bin").arg(ftp.Port()), "--dest",
           dest_.path(), "--email", "cli@example.org", "-q"});
  EXPECT_NE(ftp_result.exit_code, -1);
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_EQ(QFileInfo(dest_.filePath("data.bin")).symLinkTarget(), outside);
}

// With --tree each file goes under its site's folders: "..", escaped or not,
// and a doubled "/" never climb out of the destination, and a link planted
// where a folder goes is refused, not followed.
TEST_F(KelvaneCliHostileTest, TreeKeepsTheSitesFoldersInsideTheDestinationOnly) {
  const QString site = QStringLiteral("127.0.0.1_%1").arg(server_.Url("/").port());
  const struct {
    QString path;
    QString stored;  // relative to the destination
  } cases[] = {
      {"/echo/pics/a.txt", site + "/echo/pics/a.txt"},
      {"/echo/../../../up.txt", site + "/echo/up.txt"},
      {"/echo/%2e%2e/%2E%2E/x/esc.txt", site + "/echo/x/esc.txt"},
      {"/echo//etc/abs.txt", site + "/echo/etc/abs.txt"},
      {"/echo/c%0Ad/ctl.txt", site + "/echo/c%0Ad/ctl.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const QString address = server_.Url("/").toString(QUrl::RemovePath) + c.path;
    const CliResult result = Run({"get", address, "--tree", "--dest", dest_.path(), "-q"});
    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(Lines(result.out), QStringList{dest_.filePath(c.stored)});
    EXPECT_TRUE(QFileInfo(dest_.filePath(c.stored)).isFile());
  }
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{site});

  // A link in place of a folder: the item fails and nothing goes through it.
  const QString outside = work_.filePath("outside");
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(QFile::link(outside, dest_.filePath(site + "/linked")));
  const QString address = server_.Url("/").toString(QUrl::RemovePath) + "/linked/b.txt";
  const CliResult result = Run({"get", address, "--tree", "--dest", dest_.path(), "-q"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.contains("cannot make the folder")) << result.err.toStdString();
  EXPECT_TRUE(QDir(outside).isEmpty());

  // Off by default: the name alone, in the destination itself.
  const CliResult plain = Run({"get", server_.Url("/echo/pics/a.txt").toString(), "--dest",
                               dest_.path(), "-q"});
  EXPECT_EQ(Lines(plain.out), QStringList{dest_.filePath("a.txt")});
  EXPECT_EQ(Run({"list", address, "--tree"}).exit_code, 2);
}

// A retrieval is staged under "name.part"; each of these signals stops it like
// Ctrl+C, with its own exit status, and the staged file stays with its record,
// to be resumed, while nothing takes the final name.
TEST_F(KelvaneCliHostileTest, TerminationSignalsStopRetrievalAndKeepTheStagedFileResumable) {
  const struct {
    int signal_number;
    int exit_code;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal_number);
    for (const QString& name : DestNames()) QFile::remove(dest_.filePath(name));
    QProcess process;
    StartCli(process, {"get", Address("/slow/100000000"), "--dest", dest_.path(), "-q"});
    QDir dest(dest_.path());
    QFileSystemWatcher watcher({dest_.path()});  // wakes the wait when the file appears
    ASSERT_TRUE(WaitFor([&] { return DestNames().contains("100000000.part.meta"); }));
    ::kill(pid_t(process.processId()), c.signal_number);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.exit_code);
    EXPECT_EQ(DestNames(), (QStringList{"100000000.part", "100000000.part.meta"}));
  }
}

// Killed outright in the middle of a file, then run again: the second run
// asks for the rest only, says where it resumed, and the file is whole.
TEST_F(KelvaneCliHostileTest, AKilledRetrievalRunAgainResumesByteForByte) {
  const QString address = Address("/ranged/ok/400000");
  QProcess process;
  StartCli(process, {"get", address, "--dest", dest_.path(), "-q"});
  const QString part = dest_.filePath("400000.part");
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(part).size() > 0; }));
  ::kill(pid_t(process.processId()), SIGKILL);
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(DestNames(), (QStringList{"400000.part", "400000.part.meta"}));
  const qint64 staged = QFileInfo(part).size();
  ASSERT_LT(staged, 400000);

  const CliResult again = Run({"get", address, "--dest", dest_.path()});
  EXPECT_EQ(again.exit_code, 0) << again.err.toStdString();
  EXPECT_EQ(Lines(again.out), QStringList{dest_.filePath("400000")});
  EXPECT_TRUE(again.err.contains("400000: Resumed at " + ByteCountText(staged)))
      << again.err.toStdString();
  EXPECT_EQ(DestNames(), QStringList{"400000"});
  EXPECT_EQ(FileBytes(dest_.filePath("400000")), PatternBytes(400000));
  const CliResult asked = Run({"get", Address("/ranges"), "--dest", work_.path(), "-q"});
  ASSERT_EQ(asked.exit_code, 0) << asked.err.toStdString();
  const QByteArray ranges_asked = QStringLiteral("-\nbytes=%1-\n").arg(staged).toUtf8();
  EXPECT_EQ(FileBytes(work_.filePath("ranges")), ranges_asked);
}

// The server never answers: only the stop can end the fetch.
TEST_F(KelvaneCliHostileTest, TerminationEndsAPageFetchTheServerNeverAnswers) {
  QProcess process;
  StartCli(process, {"list", Address("/silent"), "-q"});
  ASSERT_FALSE(process.waitForFinished(500));
  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), 143);
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

TEST_F(KelvaneCliHostileTest, PagePastTheLimitIsNotScanned) {
  const CliResult endless = Run({"list", Address("/endless"), "--types", "gif", "-q"});
  EXPECT_EQ(endless.exit_code, 1);
  EXPECT_TRUE(endless.out.isEmpty());
  EXPECT_TRUE(endless.err.contains("Page larger than 64 MiB: not scanned"))
      << endless.err.toStdString();

  WriteSetting("PageLimit", "1");
  QByteArray page = "<a href='x.gif'>x</a> ";
  page = page.repeated((1 << 20) / page.size() + 1);
  const QString local = "file://" + WritePage(page);
  server_.WriteFile("page.html", page);
  // Compressed, the page counts by what it decodes to, not by what came.
  for (const QString& address :
       {local, Address("/page.html"), Address("/compressed/gzip/page.html")}) {
    SCOPED_TRACE(address.toStdString());
    const CliResult result = Run({"list", address, "--types", "gif", "-q"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains("Page larger than 1 MiB: not scanned"))
        << result.err.toStdString();
  }
  WriteSetting("PageLimit", "2");
  const CliResult within = Run({"list", local, "--types", "gif", "-q"});
  EXPECT_EQ(within.exit_code, 0) << within.err.toStdString();
  EXPECT_FALSE(within.out.isEmpty());
}

TEST_F(KelvaneCliHostileTest, RedirectChainsUpToTwentyHopsAreFollowed) {
  server_.WriteFile("data.bin", "end");
  const CliResult fifteen =
      Run({"get", Address("/redirect/15/data.bin"), "--dest", dest_.path(), "-q"});
  EXPECT_EQ(fifteen.exit_code, 0) << fifteen.err.toStdString();
  EXPECT_EQ(FileBytes(dest_.filePath("data.bin")), "end");
  const QString too_long = Address("/redirect/21/data.bin");
  const CliResult twenty_one = Run({"get", too_long, "--dest", dest_.path(), "-q"});
  EXPECT_EQ(twenty_one.exit_code, 1);
  EXPECT_TRUE(twenty_one.err.contains(too_long + ": ")) << twenty_one.err.toStdString();
  EXPECT_TRUE(twenty_one.err.contains("more than 20 redirects")) << twenty_one.err.toStdString();
}

// A name whose "NAME.part" (or its record) would be too long a name is staged
// under a short one that the next run finds again from the final name alone.
TEST_F(KelvaneCliHostileTest, ANameOfTheLongestKindIsStagedShortAndResumed) {
  const QString name = QString(248, u'n') + ".gif";  // 252 bytes
  const QString address = Address("/ranged/ok/400000/" + name);
  QProcess process;
  StartCli(process, {"get", address, "--dest", dest_.path(), "-q"});
  const auto staged = [&] {
    const QStringList parts = DestNames().filter(QRegularExpression("^\\.kelvane-[0-9a-f]{16}\\.part$"));
    return parts.isEmpty() ? QString() : dest_.filePath(parts.first());
  };
  ASSERT_TRUE(WaitFor([&] { return !staged().isEmpty() && QFileInfo(staged()).size() > 0; }));
  ::kill(pid_t(process.processId()), SIGKILL);
  ASSERT_TRUE(process.waitForFinished(30000));
  const QString part = QFileInfo(staged()).fileName();
  EXPECT_EQ(DestNames(), (QStringList{part, part + ".meta"}));
  const qint64 kept = QFileInfo(staged()).size();

  const CliResult again = Run({"get", address, "--dest", dest_.path()});
  EXPECT_EQ(again.exit_code, 0) << again.err.toStdString();
  EXPECT_EQ(Lines(again.out), QStringList{dest_.filePath(name)});
  EXPECT_TRUE(again.err.contains(": Resumed at " + ByteCountText(kept))) << again.err.toStdString();
  EXPECT_EQ(DestNames(), QStringList{name});
  EXPECT_EQ(FileBytes(dest_.filePath(name)), PatternBytes(400000));
}

// A name longer than a file system takes is cut keeping its extension, and
// the copy rules hold for it.
TEST_F(KelvaneCliHostileTest, ANameTooLongForTheFileSystemIsCutKeepingItsExtension) {
  const QString address = Address("/echo/" + QString(300, u'n') + ".gif");
  const QStringList expected{dest_.filePath(QString(251, u'n') + ".gif"),
                             dest_.filePath(QString(245, u'n') + "_copy1.gif")};
  for (const QString& path : expected) {
    const CliResult got = Run({"get", address, "--dest", dest_.path(), "-q"});
    EXPECT_EQ(got.exit_code, 0) << got.err.toStdString();
    EXPECT_EQ(Lines(got.out), QStringList{path});
  }
  EXPECT_EQ(DestNames().size(), 2);
}

// An address holding a NUL or a CR is refused, whichever way it came in, with
// the character shown escaped, and the other lines are still retrieved. A CR
// that ends a line (a list written with CRLF) is no part of the address, and a
// written "%09" is sent as it is written, never as a TAB.
TEST_F(KelvaneCliHostileTest, NulOrCrInAnAddressIsRefusedAlikeFromFileAndStandardInput) {
  const QByteArray lines = Address("/echo/a").toUtf8() + '\0' + "b.txt\n" +
                           Address("/echo/cr").toUtf8() + "\r.gif\r\n" +
                           Address("/echo/tab%09.txt").toUtf8() + "\r\n";
  const QString list = work_.filePath("list.txt");
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(lines);
  file.close();
  const CliResult from_file = Run({"get", "--from", list, "--dest", dest_.path(), "-q"});

  QProcess process;
  StartCli(process, {"get", "--from", "-", "--dest", dest_.path(), "-q"});
  process.write(lines);
  process.closeWriteChannel();
  ASSERT_TRUE(process.waitForFinished(30000));
  const CliResult from_input{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                             QString::fromUtf8(process.readAllStandardError())};

  const QStringList refusals{
      "kelvane-cli: " + Address("/echo/a") + "%00b.txt: refused: the address holds a NUL (%00)",
      "kelvane-cli: " + Address("/echo/cr") + "%0D.gif: refused: the address holds a CR (%0D)"};
  QStringList stored;
  for (const CliResult& result : {from_file, from_input}) {
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(Lines(result.err), refusals);  // whole lines, and nothing else said
    stored += Lines(result.out);
  }
  ASSERT_EQ(stored.size(), 2);
  for (const QString& path : stored) EXPECT_EQ(FileBytes(path), "/echo/tab%09.txt") << path.toStdString();
}

// Servers that trickle, never end a body or never end their answer's head:
// every way of asking fails with its reason, and no count of a body that did
// not end passes for a size.
TEST_F(KelvaneCliHostileTest, TricklingAndEndlessAnswersFailWithTheirReason) {
  ScopedEnv window("KELVANE_SLOW_TRANSFER_SECONDS", "2");
  ScopedEnv wait("KELVANE_SERVER_WAIT_SECONDS", "1");
  const QString slow = "the server sent less than 1 KiB in 2 s";
  const QString trickle = Address("/hostile/trickle/100.bin");
  const CliResult got = Run({"get", trickle, "--dest", dest_.path(), "-q"});
  EXPECT_EQ(got.exit_code, 1);
  EXPECT_TRUE(got.err.contains(trickle + ": ") && got.err.contains(slow)) << got.err.toStdString();
  EXPECT_TRUE(FinalNames(dest_.path()).isEmpty()) << DestNames().join(' ').toStdString();

  const QString unsized = Address("/hostile/trickle-unsized/100.bin");
  const QString endless = Address("/endless/x.bin");
  const QString no_head = Address("/hostile/slow-header/x.bin");
  server_.WriteFile("page.html", QStringLiteral("<a href='%1'>a</a><a href='%2'>b</a>"
                                                "<a href='%3'>c</a><a href='%4'>d</a>")
                                     .arg(trickle, unsized, endless, no_head)
                                     .toUtf8());
  const CliResult sized = Run({"list", Address("/page.html"), "--types", "bin", "--sizes", "-q",
                               "--connections", "4"});
  EXPECT_EQ(sized.exit_code, 1);
  EXPECT_EQ(Lines(sized.out), QStringList({trickle + "\t.bin\t100 bytes", unsized + "\t.bin\t",
                                           endless + "\t.bin\t", no_head + "\t.bin\t"}));
  for (const QString& expected : {unsized + ": size unknown: " + slow,
                                  endless + ": size unknown: no length announced",
                                  no_head + ": size unknown: no answer within 1 s"}) {
    EXPECT_TRUE(sized.err.contains(expected)) << sized.err.toStdString();
  }
}

// A stop while a body without a length is being counted leaves the row without a size.
TEST_F(KelvaneCliHostileTest, AStopDuringASizeCheckPrintsNoPartialCount) {
  const QString unsized = Address("/hostile/trickle-unsized/1000.bin");
  server_.WriteFile("page.html", QStringLiteral("<a href='%1'>a</a>").arg(unsized).toUtf8());
  QProcess process;
  StartCli(process, {"list", Address("/page.html"), "--types", "bin", "--sizes", "-q"});
  ASSERT_FALSE(process.waitForFinished(3000));  // a few bytes have been counted
  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitCode(), 143);
  EXPECT_EQ(Lines(QString::fromUtf8(process.readAllStandardOutput())),
            QStringList{unsized + "\t.bin\t"});
}

// An FTP listing and a file whose data trickle fail alike.
TEST_F(KelvaneCliHostileTest, TricklingFtpDataFailsWithItsReason) {
  ScopedEnv window("KELVANE_SLOW_TRANSFER_SECONDS", "2");
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                "CDUP": "250 OK.", "CWD": "250 OK.", "PWD": "257 \"/\" is current.",
                "SIZE": "213 100"},
    "trickle_data": true,
    "data": {"LIST": "-rw-r--r-- 1 0 0 100 Dec 16 18:09 f.bin\r\n",
             "RETR": "0123456789012345678901234567890123456789"}})",
                                &error))
      << error.toStdString();
  const QString site = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.Port());
  const CliResult listed = Run({"list", site, "-q", "--connections", "1"});
  EXPECT_EQ(listed.exit_code, 1);
  EXPECT_TRUE(listed.err.contains("the server sent less than 1 KiB in 2 s"))
      << listed.err.toStdString();
  const CliResult got = Run({"get", site + "f.bin", "--dest", dest_.path(), "-q"});
  EXPECT_EQ(got.exit_code, 1);
  EXPECT_TRUE(got.err.contains("the server sent less than 1 KiB in 2 s")) << got.err.toStdString();
  EXPECT_TRUE(FinalNames(dest_.path()).isEmpty()) << DestNames().join(' ').toStdString();
}

// A crawl stops past its row limit, says so and keeps the rows it found; the
// listing's further lines take no memory.
TEST_F(KelvaneCliHostileTest, ACrawlStopsPastItsRowLimit) {
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.",
                "CDUP": "250 OK.", "CWD": "250 OK.", "PWD": "257 \"/\" is current."},
    "numbered_lines": {"LIST": ["-rw-r--r-- 1 0 0 100 Dec 16 18:09 f%d.bin\r\n", 100000]}})",
                                &error))
      << error.toStdString();
  const QString site = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.Port());
  const CliResult listed =
      Run({"list", site, "--types", "bin", "--max-rows", "1000", "-q", "--connections", "1"});
  EXPECT_EQ(listed.exit_code, 1);
  EXPECT_TRUE(listed.err.contains(site + ": Stopped: more than 1000 rows")) << listed.err.toStdString();
  const QStringList rows = Lines(listed.out);
  ASSERT_EQ(rows.size(), 1000);
  EXPECT_EQ(rows.first(), site + "f0.bin\tBIN");

  const CliResult refused = Run({"list", site, "--max-rows", "0"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_TRUE(refused.err.contains("--max-rows wants a positive number, got \"0\""))
      << refused.err.toStdString();
}

}  // namespace
}  // namespace kelvane::testing
