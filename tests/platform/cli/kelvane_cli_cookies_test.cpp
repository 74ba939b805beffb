#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include "platform/cli/cli_fixture.h"
#include "platform/http/network_transfer_control.h"
#include "support/fetch_text.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {
namespace {

// The cookie-gated site of the test server, met with a cookie file as curl and wget keep one.
class KelvaneCliCookiesTest : public KelvaneCliTest {
 protected:
  void SetUp() override {
    KelvaneCliTest::SetUp();
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    gallery_ = server_.Url("/gallery").toString();
    cookie_file_ = work_.filePath("cookies.txt");
  }

  void WriteCookieFile(const QByteArray& text) {
    QFile file(cookie_file_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QStringList CookieFileLines() {
    QFile file(cookie_file_);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Lines(QString::fromUtf8(file.readAll()));
  }
  // The request lines the server logged ("PATH cookie=… referer=… agent=…").
  QStringList Sent() {
    NetworkTransferControl plain;
    return Lines(FetchText(plain, server_.Url("/sent")));
  }
  QString Image(const char* path) const { return server_.Url(QString::fromLatin1(path)).toString(); }

  HttpTestServer server_;
  QString gallery_;
  QString cookie_file_;
};

TEST_F(KelvaneCliCookiesTest, ACookieFileOpensTheGalleryToTheListTheSizeCheckAndTheRetrieval) {
  const qint64 in_a_year = QDateTime::currentSecsSinceEpoch() + 365 * 24 * 3600;
  WriteCookieFile("# Netscape HTTP Cookie File\n"
                  "\n"
                  "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tletmein\r\n"
                  "127.0.0.1\tFALSE\t/\tnot-a-flag\t0\tbroken\tx\n"
                  ".elsewhere.test\tTRUE\t/\tTRUE\t" + QByteArray::number(in_a_year) +
                  "\tkept\tyes\n"
                  "127.0.0.1\tFALSE\t/\tFALSE\t1000\told\tgone\n"
                  "just one field\n");
  const CliResult listed =
      Run({"list", gallery_, "--types", "png", "--sizes", "--cookies", cookie_file_, "-q"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  EXPECT_EQ(Lines(listed.out), QStringList({Image("/gated/a.png") + "\t.png\t58 bytes",
                                            Image("/gated/b.png") + "\t.png\t58 bytes",
                                            Image("/referred/c.png") + "\t.png\t58 bytes"}))
      << listed.out.toStdString();
  // Each malformed line is named and skipped; the run goes on.
  EXPECT_EQ(Lines(listed.err),
            QStringList({"kelvane-cli: " + cookie_file_ +
                             ": line 4 skipped: a flag that is neither TRUE nor FALSE",
                         "kelvane-cli: " + cookie_file_ + ": line 7 skipped: 1 fields instead of 7",
                         "0.2k total"}));

  QProcess get;
  StartCli(get, {"get", "--from", "-", "--referer", gallery_, "--cookies", cookie_file_, "--dest",
                 dest_.path(), "-q"});
  get.write(listed.out.toUtf8());
  get.closeWriteChannel();
  ASSERT_TRUE(get.waitForFinished(60000));
  EXPECT_EQ(get.exitCode(), 0) << get.readAllStandardError().toStdString();
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"a.png", "b.png", "c.png"}));

  const QString with_page =
      " cookie=session=letmein referer=" + gallery_ + " agent=Kelvane/3.6";
  QStringList expected = {"/gallery cookie=session=letmein referer=- agent=Kelvane/3.6"};
  for (int run = 0; run < 2; ++run) {  // the size check, then the retrieval
    for (const char* path : {"/gated/a.png", "/gated/b.png", "/referred/c.png"})
      expected << QString::fromLatin1(path) + with_page;
  }
  QStringList sent = Sent();
  // The size check and the retrieval each ask their rows in parallel.
  ASSERT_EQ(sent.size(), expected.size()) << sent.join('\n').toStdString();
  std::sort(sent.begin() + 1, sent.begin() + 4);
  std::sort(sent.begin() + 4, sent.end());
  EXPECT_EQ(sent, expected);

  // Written back as curl writes it, the expired cookie left out, for its owner's eyes only.
  EXPECT_EQ(CookieFileLines().mid(2),
            QStringList({"#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tletmein",
                         ".elsewhere.test\tTRUE\t/\tTRUE\t" + QString::number(in_a_year) +
                             "\tkept\tyes"}));
  struct stat facts {};
  ASSERT_EQ(::stat(QFile::encodeName(cookie_file_).constData(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0600u);
}

TEST_F(KelvaneCliCookiesTest, ALoginInOneRunIsKeptInTheCookieFileForTheNext) {
  const QStringList list_gallery = {"list", gallery_, "--types", "png", "--cookies",
                                    cookie_file_, "-q"};
  const CliResult refused = Run(list_gallery);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_TRUE(refused.err.contains("HTTP 403")) << refused.err.toStdString();

  const CliResult login = Run({"get", server_.Url("/login").toString(), "--cookies",
                               cookie_file_, "--dest", dest_.path(), "-q"});
  ASSERT_EQ(login.exit_code, 0) << login.err.toStdString();
  EXPECT_EQ(CookieFileLines().mid(2),
            QStringList({"127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tletmein"}));

  const CliResult listed = Run(list_gallery);
  EXPECT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  EXPECT_EQ(Lines(listed.out).size(), 3) << listed.out.toStdString();
}

// A cookie file that cannot be read stops the run before any request, and is
// not replaced by the empty jar of a run that never had its cookies.
TEST_F(KelvaneCliCookiesTest, AnUnreadableCookieFileStopsTheRunAndIsLeftAsItWas) {
  ASSERT_TRUE(QDir().mkpath(cookie_file_ + "/inside"));  // readable by no one, root included
  const CliResult result = Run({"list", gallery_, "--cookies", cookie_file_, "-q"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.startsWith("kelvane-cli: cannot read " + cookie_file_ + ": "))
      << result.err.toStdString();
  EXPECT_TRUE(QFileInfo(cookie_file_ + "/inside").isDir());
  EXPECT_TRUE(Sent().isEmpty());
}

}  // namespace
}  // namespace kelvane::testing
