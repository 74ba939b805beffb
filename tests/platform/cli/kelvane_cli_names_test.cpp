// kelvane-cli and what it shows and stores of the names and logins it meets:
// no password in any output, no control character on the terminal, and the
// size check under the same proxy rules as the page.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "platform/cli/cli_fixture.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {
namespace {

constexpr char kPassword[] = "s3cret";

class KelvaneCliNamesTest : public KelvaneCliTest {
 protected:
  // Every file the runs wrote: settings, exports, stored files.
  QStringList FilesHolding(const QByteArray& needle) const {
    QStringList holding;
    for (const QString& dir : {config_.path(), home_.path(), dest_.path(), work_.path()}) {
      QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString path = files.next();
        if (FileBytes(path).contains(needle)) holding << path;
      }
    }
    return holding;
  }

  CliResult RunWithEnvironment(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(CliBinary(), arguments);
    CliResult result;
    if (!process.waitForStarted() || !process.waitForFinished(60000)) return result;
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }
};

// A login given in the address is used for the connections and shown as
// "user@host" everywhere: rows, the export's header, messages, settings.
TEST_F(KelvaneCliNamesTest, NoPasswordReachesAnyOutput) {
  HttpTestServer http;
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(http.Start(&error)) << error.toStdString();
  QTemporaryDir tree;
  QFile top(tree.filePath("top.zip"));
  ASSERT_TRUE(top.open(QIODevice::WriteOnly) && top.write("top") == 3);
  top.close();
  ASSERT_TRUE(ftp.StartPyftpdlib(tree.path(), &error, FtpAccount{"alice", kPassword}))
      << error.toStdString();
  const QByteArray login = QByteArray("alice:") + kPassword;
  const QString token = QString::fromLatin1(login.toBase64());
  http.WriteFile("page.html", "<a href=\"data.zip\">d</a> <a href=\"auth/" + token.toUtf8() +
                                  "/x.zip\">x</a>");
  http.WriteFile("data.zip", QByteArray(2048, 'z'));
  const int port = http.Url("/").port();
  const QString web = QStringLiteral("http://alice:%1@127.0.0.1:%2").arg(kPassword).arg(port);
  const QString web_shown = QStringLiteral("http://alice@127.0.0.1:%1").arg(port);
  const QString site = QStringLiteral("ftp://alice:%1@127.0.0.1:%2").arg(kPassword).arg(ftp.Port());
  const QString site_shown = QStringLiteral("ftp://alice@127.0.0.1:%1").arg(ftp.Port());
  const QString dest = dest_.path();
  const QString web_export = work_.filePath("web.txt");
  const QString ftp_export = work_.filePath("ftp.txt");

  const struct {
    QStringList arguments;
    int exit_code;
    QStringList out;  // empty: not compared
  } runs[] = {
      // The size of the guarded file is known (else the run fails) only with
      // the password from memory.
      {{"list", web + "/page.html", "--types", "zip", "--sizes", "-q"}, 0, {}},
      {{"list", web + "/page.html", "--types", "zip", "--export", web_export, "-q"}, 0, {}},
      {{"list", site + "/", "--types", "zip", "-q"}, 0, {site_shown + "/top.zip\tZIP"}},
      {{"list", site + "/", "--types", "zip", "--export", ftp_export, "-q"}, 0, {}},
      {{"get", web + "/auth/" + token + "/x.zip", "--dest", dest, "-q"}, 0, {dest + "/x.zip"}},
      {{"get", site + "/top.zip", "--dest", dest, "-q"}, 0, {dest + "/top.zip"}},
      {{"get", web + "/gone.zip", site + "/gone.zip", "--dest", dest, "-q"}, 1, {}},
      {{"list", QStringLiteral("http://alice:%1@127.0.0.1:%2/").arg(kPassword).arg(UnusedPort()),
        "-q"},
       1,
       {}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.arguments.join(' ').toStdString());
    const CliResult result = Run(run.arguments);
    EXPECT_EQ(result.exit_code, run.exit_code) << result.err.toStdString();
    if (!run.out.isEmpty()) EXPECT_EQ(Lines(result.out), run.out);
    EXPECT_FALSE(result.out.contains(kPassword)) << result.out.toStdString();
    EXPECT_FALSE(result.err.contains(kPassword)) << result.err.toStdString();
    if (run.exit_code != 0) EXPECT_TRUE(result.err.contains("alice@127.0.0.1"));
  }
  const auto export_lines = [](const QString& path) {
    return Lines(QString::fromUtf8(FileBytes(path)).remove('\r'));
  };
  EXPECT_EQ(export_lines(web_export).value(0),
            "URL List for " + web_shown + "/page.html");
  EXPECT_EQ(export_lines(ftp_export),
            QStringList({"URL List for " + site_shown + "/", site_shown + "/top.zip"}));
  EXPECT_EQ(FilesHolding(kPassword), QStringList());
}

// A listed name made to drive a terminal reaches it escaped, from `list` and
// from `get` alike, and is stored with "_" for its control characters.
TEST_F(KelvaneCliNamesTest, AHostileFtpNameNeverReachesTheTerminalRaw) {
  const QByteArray hostile = "esc\x1b]0;TITLE\x07\x1b[31mRED.pdf";
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root));
  QFile file(root + '/' + QString::fromUtf8(hostile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("red") == 3);
  file.close();
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port());
  const QString row = prefix + "/esc%1B]0;TITLE%07%1B[31mRED.pdf";

  const CliResult listed = Run({"list", prefix + "/", "--types", "pdf", "-q"});
  EXPECT_EQ(Lines(listed.out), QStringList({row + "\tPDF"}));
  const CliResult got = Run({"get", row, prefix + "/gone%1B[2J.pdf", "--dest", dest_.path()});
  EXPECT_EQ(got.exit_code, 1);
  EXPECT_EQ(Lines(got.out), QStringList({dest_.filePath("esc_]0;TITLE__[31mRED.pdf")}));
  EXPECT_EQ(FileBytes(dest_.filePath("esc_]0;TITLE__[31mRED.pdf")), "red");
  EXPECT_TRUE(got.err.contains("gone%1B[2J.pdf")) << got.err.toStdString();
  for (const CliResult* result : {&listed, &got}) {
    for (const QString& text : {result->out, result->err}) {
      EXPECT_FALSE(text.contains(QChar(0x1b)) || text.contains(QChar(0x07)))
          << text.toStdString();
    }
  }
}

// With http_proxy set, the size check goes through the proxy as the page does.
TEST_F(KelvaneCliNamesTest, TheSizeCheckTakesTheEnvironmentsProxy) {
  HttpTestServer server;
  HttpTestProxy proxy;
  QString error;
  ASSERT_TRUE(server.Start(&error) && proxy.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", "<a href=\"sized.zip\">d</a>");
  server.WriteFile("sized.zip", QByteArray(3072, 'z'));
  QProcessEnvironment env = CliEnvironment(config_.path(), home_.path());
  for (const char* name : {"no_proxy", "NO_PROXY", "https_proxy", "all_proxy", "ALL_PROXY"})
    env.remove(name);
  env.insert("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.Port()));
  const CliResult result = RunWithEnvironment(
      {"list", server.Url("/page.html").toString(), "--types", "zip", "--sizes", "-q"}, env);
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_TRUE(result.out.startsWith(server.Url("/sized.zip").toString())) << result.out.toStdString();
  EXPECT_TRUE(proxy.Forwarded("/page.html"));
  EXPECT_TRUE(proxy.Forwarded("/sized.zip"));
}

}  // namespace
}  // namespace kelvane::testing
