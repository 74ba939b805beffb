#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "core/address/local_name.h"
#include "platform/cli/cli_fixture.h"
#include "platform/http/network_transfer_control.h"
#include "support/awkward_addresses.h"
#include "support/failure_cases.h"
#include "support/fetch_text.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/staged_names.h"
#include "support/test_certificates.h"

namespace kelvane::testing {
namespace {

const QByteArray kPage =
    "<html><body>\n"
    "<a href=\"http://127.0.0.1:9/files/a.zip\">a</a>\n"
    "<img src=\"http://127.0.0.1:9/pics/b.gif\">\n"
    "<a href=\"http://127.0.0.1:9/doc/c.txt\">not wanted</a>\n"
    "<a href=\"mailto:someone@example.org\">mail</a>\n"
    "</body></html>\n";

const QStringList kPageRows{QStringLiteral("http://127.0.0.1:9/files/a.zip\t.zip"),
                            QStringLiteral("http://127.0.0.1:9/pics/b.gif\t.gif")};

TEST_F(KelvaneCliTest, ListsLocalAndServedPageAlike) {
  const CliResult local = Run({"list", "file://" + WritePage(kPage), "--types", "zip,gif", "-q"});
  EXPECT_EQ(local.exit_code, 0) << local.err.toStdString();
  EXPECT_EQ(Lines(local.out), kPageRows);

  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", kPage);
  const CliResult served =
      Run({"list", server.Url("/page.html").toString(), "--types", "zip,gif", "-q"});
  EXPECT_EQ(served.exit_code, 0) << served.err.toStdString();
  EXPECT_EQ(Lines(served.out), kPageRows);
}

// The page of the cases real pages showed, in a folder asked for without its
// "/" (the server redirects to it), and again in UTF-16 with a byte-order mark.
TEST_F(KelvaneCliTest, ListsARealPageReachedThroughARedirect) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  const QByteArray page = FileBytes(KELVANE_SOURCE_DIR "/tests/data/real_page_cases.html");
  const QString text = QString::fromUtf8(page);
  QByteArray utf16("\xFF\xFE");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);  // little-endian
  server.WriteFile("new/dir/index.html", page);
  server.WriteFile("new/dir/img/x.jpg", "JFIF");
  server.WriteFile("utf16/index.html", utf16);
  for (const QString folder : {"/new/dir", "/utf16"}) {
    SCOPED_TRACE(folder.toStdString());
    const QString base = server.Url(folder + "/").toString();
    const CliResult listed =
        Run({"list", server.Url(folder).toString(), "--types", "jpg,gif,php,zip,mail", "-q"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err.toStdString();
    EXPECT_EQ(Lines(listed.out),
              QStringList({server.Url("/wiki/index.php").toString() + "?title=A.B\t.php",
                           "mailto:joe@example.org\t.MAIL", "MAILTO:Jo@x.org?subject=a.b\t.MAIL",
                           base + "img/x.jpg?width=300&quality=85\t.jpg",
                           base + "img/x.jpg?width=600\t.jpg", base + "pic.gif\t.gif",
                           base + "nul%00byte.gif\t.gif"}));
  }

  const QString base = server.Url("/new/dir/").toString();
  const QString export_file = work_.filePath("export.txt");
  const CliResult exported = Run(
      {"list", server.Url("/new/dir").toString(), "--types", "gif", "--export", export_file, "-q"});
  EXPECT_EQ(exported.exit_code, 0) << exported.err.toStdString();
  QFile file(export_file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  EXPECT_EQ(Lines(QString::fromUtf8(file.readAll())),
            QStringList({"URL List for " + base, base + "pic.gif", base + "nul%00byte.gif"}));

  // Rows as they are listed, retrieved under names a person can read.
  const CliResult got = Run({"get", base + "img/x.jpg?width=300&quality=85",
                             base + "img/x.jpg?width=600", "MAILTO:Jo@x.org?subject=a.b",
                             "--dest", dest_.path(), "-q"});
  EXPECT_EQ(got.exit_code, 0) << got.err.toStdString();
  // Several at once: a line comes as its item ends; names still go in the order given.
  QStringList stored = Lines(got.out);
  stored.sort();
  EXPECT_EQ(stored, QStringList({dest_.filePath("Jo@x.org.txt"), dest_.filePath("x.jpg"),
                                 dest_.filePath("x_copy1.jpg")}));
  EXPECT_EQ(FileBytes(dest_.filePath("x_copy1.jpg")), "JFIF");
  EXPECT_EQ(FileBytes(dest_.filePath("Jo@x.org.txt")), "MAILTO:Jo@x.org?subject=a.b\r\n");
}

// Pages that say gb2312 are written in GBK: read from disk or served, a name
// outside GB2312 is listed as it is meant.
TEST_F(KelvaneCliTest, APageLabelledGb2312IsReadAsGbkLocalAndServed) {
  const QByteArray page = "<meta charset=\"gb2312\"><a href=\"\x81\x40\xba\xa3.zip\">z</a>";
  const QString local = "file://" + WritePage(page);
  const CliResult from_disk = Run({"list", local, "--types", "zip", "-q"});
  EXPECT_EQ(from_disk.exit_code, 0) << from_disk.err.toStdString();
  const QString name = QStringLiteral(u"丂海.zip\t.zip");
  EXPECT_EQ(Lines(from_disk.out), QStringList{local.left(local.lastIndexOf(u'/') + 1) + name});

  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("gbk.html", page);
  const CliResult served = Run({"list", server.Url("/gbk.html").toString(), "--types", "zip", "-q"});
  EXPECT_EQ(served.exit_code, 0) << served.err.toStdString();
  EXPECT_EQ(Lines(served.out), QStringList{server.Url("/").toString() + name});
}

// A page holding what browsers read and the scan once missed: its base, blanks
// around "=", escaped blanks and a last element with no blank after it; the
// same rows whether it comes plain or compressed.
TEST_F(KelvaneCliTest, ListsAPageAsABrowserReadsIt) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("pages/index.html",
                   FileBytes(KELVANE_SOURCE_DIR "/tests/data/browser_reading_cases.html"));
  const QString base = server.Url("/docs/2024/").toString();
  const QStringList rows = {base + "Annual%20Report%202024.pdf\t.pdf",
                            base + "get.pdf?name=a%20b\t.pdf",
                            server.Url("/docs/up.zip").toString() + "\t.zip",
                            "http://t.example/a%20b.zip\t.zip",
                            base + "spaced.png\t.png",
                            base + "lines.png\t.png",
                            base + "small.jpg\t.jpg",
                            base + "my%20cat.jpg\t.jpg",
                            base + "photo2.jpg\t.jpg"};
  for (const QString path :
       {"/pages/index.html", "/compressed/gzip/pages/index.html", "/compressed/deflate/pages/index.html"}) {
    SCOPED_TRACE(path.toStdString());
    const CliResult listed =
        Run({"list", server.Url(path).toString(), "--types", "pdf,png,jpg,zip", "-q"});
    EXPECT_EQ(listed.exit_code, 0) << listed.err.toStdString();
    EXPECT_EQ(Lines(listed.out).join('\n').toStdString(), rows.join('\n').toStdString());
  }
  // A compressed page that cannot be read is a failure that says why.
  const QString broken = server.Url("/compressed/gzip-cut/pages/index.html").toString();
  const CliResult failed = Run({"list", broken, "--types", "pdf,png,jpg,zip", "-q"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_TRUE(failed.out.isEmpty());
  EXPECT_TRUE(failed.err.contains(broken + ": its compressed body ends early"))
      << failed.err.toStdString();
}

TEST_F(KelvaneCliTest, ListsSizesAndWritesExport) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", "<a href=\"data.zip\">d</a>");
  server.WriteFile("data.zip", QByteArray(2048, 'z'));
  const QString page = server.Url("/page.html").toString();
  const QString row = server.Url("/data.zip").toString();

  const CliResult sizes = Run({"list", page, "--types", "zip", "--sizes", "-q"});
  EXPECT_EQ(sizes.exit_code, 0) << sizes.err.toStdString();
  EXPECT_EQ(Lines(sizes.out), QStringList({row + "\t.zip\t2k"}));
  EXPECT_EQ(Lines(sizes.err), QStringList({"2k total"}));

  const QString export_file = work_.filePath("export.txt");
  const CliResult exported = Run({"list", page, "--types", "zip", "--export", export_file, "-q"});
  EXPECT_EQ(exported.exit_code, 0) << exported.err.toStdString();
  EXPECT_TRUE(exported.out.isEmpty());
  QFile file(export_file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  EXPECT_EQ(Lines(QString::fromUtf8(file.readAll())),
            QStringList({"URL List for " + page, row}));
}

// A size that can't be had is no size of 0: the row stays bare, the reason
// goes to standard error and the run fails.
TEST_F(KelvaneCliTest, AnUnknownSizeFailsTheListWithItsReason) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", "<a href=\"data.zip\">d</a> <a href=\"gone.zip\">g</a>");
  server.WriteFile("data.zip", QByteArray(2048, 'z'));
  const QString page = server.Url("/page.html").toString();

  const CliResult sizes =
      Run({"list", page, "--types", "zip", "--sizes", "--connections", "2", "-q"});
  EXPECT_EQ(sizes.exit_code, 1);
  EXPECT_EQ(Lines(sizes.out), QStringList({server.Url("/data.zip").toString() + "\t.zip\t2k",
                                           server.Url("/gone.zip").toString() + "\t.zip\t"}));
  EXPECT_TRUE(sizes.err.contains("2k total")) << sizes.err.toStdString();
  EXPECT_TRUE(sizes.err.contains("gone.zip: size unknown: HTTP 404")) << sizes.err.toStdString();
}

TEST_F(KelvaneCliTest, ListOfMissingPageFails) {
  const CliResult result = Run({"list", "file://" + work_.filePath("none.html"), "-q"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.out.isEmpty());
  EXPECT_TRUE(result.err.contains("none.html")) << result.err.toStdString();
}

TEST_F(KelvaneCliTest, ListsFtpTree) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/pub/deep"));
  for (const QString name : {"/top.zip", "/pub/one.zip", "/pub/deep/two.zip", "/pub/skip.txt"}) {
    QFile file(root + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port());
  const CliResult result =
      Run({"list", prefix + "/", "--types", "zip", "--email", "cli@example.org", "-q"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  QStringList rows = Lines(result.out);
  rows.sort();
  EXPECT_EQ(rows, QStringList({prefix + "/pub/deep/two.zip\tZIP", prefix + "/pub/one.zip\tZIP",
                               prefix + "/top.zip\tZIP"}));

  // The sizes of a crawl's rows come from its listings, not from another request.
  const CliResult sizes = Run({"list", prefix + "/", "--types", "zip", "--sizes", "-q"});
  EXPECT_EQ(sizes.exit_code, 0) << sizes.err.toStdString();
  QStringList sized = Lines(sizes.out);
  sized.sort();
  EXPECT_EQ(sized, QStringList({prefix + "/pub/deep/two.zip\tZIP\t1 byte",
                                prefix + "/pub/one.zip\tZIP\t1 byte",
                                prefix + "/top.zip\tZIP\t1 byte"}));
  EXPECT_EQ(Lines(sizes.err), QStringList({"0k total"}));
}

// The rows of `list` are "address<TAB>type", with "<TAB>size" after a size
// check: `get --from -` takes the address.
TEST_F(KelvaneCliTest, ListPipedIntoGetRetrievesEveryRow) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/a") && QDir().mkpath(root + "/b"));
  for (const QString name : {"/a/thumb.zip", "/b/thumb.zip", "/  lead.zip"}) {
    QFile file(root + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
  }
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port());
  const CliResult listed = Run({"list", prefix + "/", "--types", "zip", "--sizes", "-q"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  ASSERT_TRUE(listed.out.contains("\tZIP\t")) << listed.out.toStdString();

  QProcess get;
  StartCli(get, {"get", "--from", "-", "--dest", dest_.path(), "-q"});
  get.write(listed.out.toUtf8());
  get.closeWriteChannel();
  ASSERT_TRUE(get.waitForFinished(60000));
  EXPECT_EQ(get.exitCode(), 0) << get.readAllStandardError().toStdString();
  QStringList stored = QDir(dest_.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(stored, QStringList({"  lead.zip", "thumb.zip", "thumb_copy1.zip"}));
}

// A second crawl-and-retrieve with --existing skip asks each file's size and
// time and sends no RETR; a second get of web files asks for no body. Both
// end with the batch's summary.
TEST_F(KelvaneCliTest, ASecondGetWithExistingSkipTransfersNothing) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/pub"));
  for (const QString name : {"/pub/one.zip", "/pub/two.zip"}) {
    QFile file(root + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(name.toUtf8());
  }
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString site = QStringLiteral("ftp://127.0.0.1:%1/").arg(ftp.Port());
  const CliResult listed = Run({"list", site, "--types", "zip", "-q"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  const auto crawl_and_get = [&] {
    QProcess get;
    StartCli(get, {"get", "--from", "-", "--dest", dest_.path(), "--existing", "skip"});
    get.write(listed.out.toUtf8());
    get.closeWriteChannel();
    EXPECT_TRUE(get.waitForFinished(60000));
    EXPECT_EQ(get.exitCode(), 0);
    return QString::fromUtf8(get.readAllStandardError());
  };
  const QString first = crawl_and_get();
  EXPECT_TRUE(first.contains("kelvane-cli: 2 retrieved, 0 failed")) << first.toStdString();
  const auto retrs = [&ftp] {
    return ftp.ReceivedCommands().filter(QRegularExpression("^RETR ")).size();
  };
  ASSERT_EQ(retrs(), 2);
  const QString second = crawl_and_get();
  EXPECT_EQ(retrs(), 2);
  EXPECT_TRUE(second.contains("kelvane-cli: one.zip: already stored, skipped"))
      << second.toStdString();
  EXPECT_TRUE(second.contains("kelvane-cli: 0 retrieved, 2 skipped, 0 failed"))
      << second.toStdString();
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"one.zip", "two.zip"}));

  HttpTestServer http;
  ASSERT_TRUE(http.Start(&error)) << error.toStdString();
  http.WriteFile("page.bin", "web bytes");
  const QStringList get{"get", http.Url("/page.bin").toString(), "--dest", dest_.path(),
                        "--existing", "skip"};
  ASSERT_EQ(Run(get).exit_code, 0);
  const CliResult again = Run(get);
  EXPECT_EQ(again.exit_code, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.isEmpty()) << again.out.toStdString();
  EXPECT_TRUE(again.err.contains("0 retrieved, 1 skipped, 0 failed")) << again.err.toStdString();
  NetworkTransferControl control;
  EXPECT_EQ(FetchText(control, http.Url("/answers")), "200 /page.bin\n304 /page.bin\n");
}

// A server that refuses plain logins: listed and retrieved over TLS once its
// authority is trusted (--ca-file), refused with the reason while it is not.
// ftpes:// rows keep their scheme, so the retrieval is encrypted too, and
// says so once.
TEST_F(KelvaneCliTest, ListsAndRetrievesOverTlsWithTheTrustedAuthority) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/pub") && QDir().mkpath(work_.filePath("tls")));
  QFile file(root + "/pub/one.zip");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray bytes(70000, 'z');
  file.write(bytes);
  file.close();
  QString error;
  const std::optional<TestCertificates> certificates =
      MakeTestCertificates(work_.filePath("tls"), "IP:127.0.0.1", &error);
  ASSERT_TRUE(certificates) << error.toStdString();
  FtpTestServer server;
  server.AddOptions({"--tls", certificates->cert, certificates->key, "--tls-required"});
  ASSERT_TRUE(server.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString port = QString::number(server.Port());

  const CliResult untrusted =
      Run({"list", "ftp://127.0.0.1:" + port + "/", "--types", "zip", "-q"});
  EXPECT_EQ(untrusted.exit_code, 1);
  EXPECT_TRUE(untrusted.err.contains("TLS failed")) << untrusted.err.toStdString();

  const CliResult listed = Run({"list", "ftpes://127.0.0.1:" + port + "/", "--types", "zip",
                                "--ca-file", certificates->authority, "-q"});
  ASSERT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  EXPECT_EQ(Lines(listed.out), QStringList({"ftpes://127.0.0.1:" + port + "/pub/one.zip\tZIP"}));

  const CliResult got = Run({"get", "ftpes://127.0.0.1:" + port + "/pub/one.zip", "--dest",
                             dest_.path(), "--ca-file", certificates->authority});
  ASSERT_EQ(got.exit_code, 0) << got.err.toStdString();
  EXPECT_EQ(FileBytes(dest_.filePath("one.zip")), bytes);
  EXPECT_EQ(got.err.count("kelvane-cli: 127.0.0.1: Logged in (TLS 1."), 1)
      << got.err.toStdString();

  // "never" sends the log-in in plain text, which this server refuses.
  const CliResult plain = Run({"list", "ftp://127.0.0.1:" + port + "/", "--ftp-tls", "never",
                               "--ca-file", certificates->authority, "-q"});
  EXPECT_EQ(plain.exit_code, 1) << plain.out.toStdString();
}

TEST_F(KelvaneCliTest, Ipv6HostsInBracketsAreListedAndRetrieved) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/at@dir"));
  QFile file(root + "/at@dir/v6@file.zip");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("over six");
  file.close();
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlibOnIpv6(root, &error)) << error.toStdString();
  const QString prefix = QStringLiteral("ftp://[::1]:%1").arg(server.Port());
  const CliResult listed = Run({"list", prefix + "/", "--types", "zip", "-q"});
  EXPECT_EQ(listed.exit_code, 0) << listed.err.toStdString();
  EXPECT_EQ(Lines(listed.out), QStringList{prefix + "/at@dir/v6@file.zip\tZIP"});
  const CliResult got = Run({"get", prefix + "/at@dir/v6@file.zip", "--dest", dest_.path(), "-q"});
  EXPECT_EQ(got.exit_code, 0) << got.err.toStdString();
  QFile stored(dest_.filePath("v6@file.zip"));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), "over six");
}

// A server that goes away mid-crawl leaves directories unlisted: no success.
TEST_F(KelvaneCliTest, CrawlCutOffByTheServerExitsOneAndCountsWhatIsMissing) {
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.",
                "CDUP": "250 OK.", "PWD": "257 \"/\" is current.",
                "CWD": ["250 OK.", null]},
    "data": {"LIST": "drwxr-xr-x 2 0 0 4096 Dec 16 18:09 sub\r\ndrwxr-xr-x 2 0 0 4096 Dec 16 18:09 sub2\r\n"}})",
                                   &error))
      << error.toStdString();
  // One connection: the script closes each connection at its second CWD, and
  // further connections would each list a directory more.
  const CliResult result =
      Run({"list", QStringLiteral("ftp://u:hidden@127.0.0.1:%1/").arg(server.Port()), "-q",
           "--connections", "1"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.err.contains("2 directories not listed")) << result.err.toStdString();
  EXPECT_FALSE(result.err.contains("hidden")) << result.err.toStdString();
}

// One at a time and several at once: the same files, one line each, an honest exit.
TEST_F(KelvaneCliTest, GetStoresUniqueNamesAndReportsFailure) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("data.bin", "first");
  const QString missing = server.Url("/status/404").toString();
  for (const QString connections : {"1", "4"}) {
    SCOPED_TRACE(connections.toStdString());
    const QString dest = dest_.filePath(connections);
    const CliResult result = Run({"get", server.Url("/data.bin").toString(), missing,
                                  server.Url("/large/7/data.bin").toString(), "--dest", dest,
                                  "--connections", connections, "-q"});
    EXPECT_EQ(result.exit_code, 1);
    QStringList stored = Lines(result.out);
    stored.sort();
    EXPECT_EQ(stored, QStringList({dest + "/data.bin", dest + "/data_copy1.bin"}));
    EXPECT_EQ(FileBytes(dest + "/data.bin"), "first");
    EXPECT_EQ(FileBytes(dest + "/data_copy1.bin").size(), 7);
    EXPECT_TRUE(result.err.contains(missing + ": Error retrieving file: HTTP 404"))
        << result.err.toStdString();
  }
}

// A server that is busy twice: each try again is said, with why, and the file
// arrives; with --retries 0 the first refusal is final; -q says nothing of tries.
TEST_F(KelvaneCliTest, GetTriesABusyServerAgainAsOftenAsAsked) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  const QString busy = server.Url("/failing/2/503/5000").toString();
  const CliResult retried = Run({"get", busy, "--dest", dest_.path()});
  EXPECT_EQ(retried.exit_code, 0) << retried.err.toStdString();
  EXPECT_EQ(Lines(retried.out), QStringList{dest_.filePath("5000")});
  EXPECT_TRUE(retried.err.contains(
      "kelvane-cli: 5000: Trying again in 1 s: HTTP 503 Service Unavailable\n"
      "kelvane-cli: 5000: Trying again in 2 s: HTTP 503 Service Unavailable\n"))
      << retried.err.toStdString();

  const QString refused = server.Url("/failing/1/503/5001").toString();
  const CliResult final_refusal =
      Run({"get", refused, "--dest", dest_.path(), "--retries", "0", "-q"});
  EXPECT_EQ(final_refusal.exit_code, 1);
  EXPECT_EQ(final_refusal.err, "kelvane-cli: " + refused +
                                   ": Error retrieving file: HTTP 503 Service Unavailable\n");

  const QString quiet = server.Url("/failing/1/503/5002").toString();
  const CliResult quietly = Run({"get", quiet, "--dest", dest_.path(), "-q"});
  EXPECT_EQ(quietly.exit_code, 0);
  EXPECT_TRUE(quietly.err.isEmpty()) << quietly.err.toStdString();
}

// Addresses with a blank (and a "(book)" that once passed for a size), an
// escaped "#" or "%", or letters beyond ASCII, over HTTP and FTP: each alone
// and all together, one connection or four, are stored under the same names.
TEST_F(KelvaneCliTest, GetRetrievesAwkwardAddressesAloneAndTogether) {
  QTemporaryDir tree;
  HttpTestServer http;
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ServeAwkwardFiles(tree.path(), http));
  ASSERT_TRUE(http.Start(&error) && ftp.StartPyftpdlib(tree.path(), &error))
      << error.toStdString();
  struct Item {
    QString address;
    QString stored;
    QByteArray bytes;
  };
  QList<Item> items;
  for (const AwkwardAddress& address : kAwkwardAddresses) {
    items << Item{AwkwardWebAddress(http.Url("/").port(), address),
                  QString::fromUtf8(address.web_stored), AwkwardContent(address)};
    items << Item{AwkwardFtpAddress(ftp.Port(), address), QString::fromUtf8(address.served),
                  AwkwardContent(address)};
  }
  for (const QString connections : {"1", "4"}) {
    for (const Item& item : items) {
      SCOPED_TRACE((connections + " at once, alone: " + item.address).toStdString());
      const QString dest = dest_.filePath("alone" + connections);
      QDir(dest).removeRecursively();
      const CliResult result =
          Run({"get", item.address, "--dest", dest, "--connections", connections, "-q"});
      EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
      EXPECT_EQ(Lines(result.out), QStringList{dest + "/" + item.stored});
      EXPECT_EQ(FileBytes(dest + "/" + item.stored), item.bytes);
    }
    SCOPED_TRACE((connections + " at once, together").toStdString());
    const QString dest = dest_.filePath("together" + connections);
    QStringList arguments{"get"};
    for (const Item& item : items) arguments << item.address;
    arguments << QStringList{"--dest", dest, "--connections", connections, "-q"};
    const CliResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    // A name the web and FTP share is taken once; the second file gets the copy
    // name (both hold the same bytes).
    QStringList expected;
    for (const Item& item : items) {
      QString name = item.stored;
      while (expected.contains(dest + "/" + name)) name = NextCopyName(name);
      expected << dest + "/" + name;
      EXPECT_EQ(FileBytes(dest + "/" + name), item.bytes) << name.toStdString();
    }
    QStringList stored = Lines(result.out);
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
  }
}

// Each failure ends the run with status 1 and one line on standard error: the
// item and why, in the words the server or the system gave. The cases run at
// once, so the two that wait for the program's own time limit cost it once.
TEST_F(KelvaneCliTest, GetFailsWithTheReasonOfEachFailure) {
  FailingServers servers;
  QString error;
  ASSERT_TRUE(servers.Start(&error)) << error.toStdString();
  // How long kelvane-cli waits for the head of a web answer and for an FTP
  // reply: 30 s of its own, shortened here as the environment allows.
  constexpr int kTimeLimitSeconds = 2;
  // A silent server is tried again (three times, as the program's setting
  // says), each try waiting the whole limit.
  constexpr int kTries = 4;
  struct Run {
    const FailureCase* failure;
    QString address;
    QString dest;
    std::unique_ptr<QProcess> process;
  };
  std::vector<Run> runs;
  for (const FailureCase& failure : kFailureCases) {
    Run run{&failure, servers.Address(failure.source), dest_.filePath(failure.name),
            std::make_unique<QProcess>()};
    const QString config = config_.filePath(failure.name);
    ASSERT_TRUE(QDir().mkpath(config) && QDir().mkpath(run.dest));
    QProcessEnvironment environment = CliEnvironment(config, home_.path());
    environment.insert("KELVANE_SERVER_WAIT_SECONDS", QString::number(kTimeLimitSeconds));
    run.process->setProcessEnvironment(environment);
    if (NeedsFileSizeLimit(failure.source))
      run.process->setChildProcessModifier(LimitFileSizeOfChild);
    run.process->start(CliBinary(), {"get", run.address, "--dest", run.dest, "-q"});
    ASSERT_TRUE(run.process->waitForStarted());
    runs.push_back(std::move(run));
  }
  for (Run& run : runs) {
    SCOPED_TRACE(run.failure->name);
    ASSERT_TRUE(run.process->waitForFinished(2 * kTries * kTimeLimitSeconds * 1000));
    EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process->exitCode(), 1);
    const QString reason = ExpectedReason(*run.failure, kTimeLimitSeconds, run.dest);
    const QString why = "Error retrieving file: " + reason;
    EXPECT_EQ(QString::fromUtf8(run.process->readAllStandardError()),
              "kelvane-cli: " + run.address + ": " + why + "\n");
    EXPECT_TRUE(run.process->readAllStandardOutput().isEmpty());
    // Nothing under a final name; a staged file that stays has its record.
    EXPECT_TRUE(FinalNames(run.dest).isEmpty());
    EXPECT_TRUE(EveryStagedFileHasItsRecord(run.dest));
  }
}

TEST_F(KelvaneCliTest, GetReadsAddressesFromFile) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("one.txt", "1");
  const QString list = work_.filePath("list.txt");
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((server.Url("/one.txt").toString() + "\n\n").toUtf8());
  file.close();
  const CliResult result = Run({"get", "--from", list, "--dest", dest_.path(), "-q"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(Lines(result.out), QStringList{dest_.filePath("one.txt")});
}

TEST_F(KelvaneCliTest, PrintsPageEmailsOneAddressALine) {
  const CliResult result = Run({"emails", "file://" + WritePage(kPage), "-q"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(Lines(result.out), QStringList{"someone@example.org"});

  const CliResult several = Run({"emails", "file://" + WritePage(
      "<a href=\"mailto:bob@example.com?subject=hi\">b</a>"
      "<a href=\"mailto:carol@example.org,dave@example.org\">c, d</a>"), "-q"});
  EXPECT_EQ(several.exit_code, 0) << several.err.toStdString();
  EXPECT_EQ(Lines(several.out),
            QStringList({"bob@example.com", "carol@example.org", "dave@example.org"}));
}

TEST_F(KelvaneCliTest, InterruptStopsRetrievalAndLeavesNoPartialFile) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  QProcess process;
  StartCli(process, {"get", server.Url("/slow/100000000").toString(), "--dest", dest_.path(),
                     "-q"});
  QDir dest(dest_.path());
  QFileSystemWatcher watcher({dest_.path()});  // wakes the wait when the file appears
  ASSERT_TRUE(WaitFor([&] {
    dest.refresh();
    return !dest.entryList(QDir::Files | QDir::Hidden).isEmpty();
  }));
  ::kill(pid_t(process.processId()), SIGINT);
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 130);
  dest.refresh();
  EXPECT_TRUE(dest.entryList(QDir::Files | QDir::Hidden).isEmpty())
      << dest.entryList().join(' ').toStdString();
}

TEST_F(KelvaneCliTest, BadUsageExitsTwoWithMessage) {
  const QList<QStringList> cases{{},
                                 {"fetch", "x"},
                                 {"list"},
                                 {"list", "a", "b"},
                                 {"get"},
                                 {"list", "x", "--bogus"},
                                 {"list", "x", "--dest"},
                                 {"get", "x", "--sizes"},
                                 {"list", "x", "--proxy", "nohost"},
                                 {"list", "x", "--connections", "0"},
                                 {"list", "x", "--connections=17"},
                                 {"list", "x", "--connections"},
                                 {"get", "x", "--retries", "-1"},
                                 {"get", "x", "--retries=11"},
                                 {"get", "x", "--retries", "some"},
                                 {"list", "x", "--retries", "2"},
                                 {"get", "x", "--existing", "maybe"},
                                 {"list", "x", "--existing", "skip"},
                                 {"list", "x", "--ftp-tls", "sometimes"},
                                 {"list", "x", "--ftp-tls"},
                                 {"list", "x", "--ca-file", "/nonexistent/ca.pem"},
                                 {"list", "x", "--referer", "http://h.test/page"},
                                 {"get", "x", "--referer", "ftp://h.test/pub/"},
                                 {"get", "x", "--cookies"}};
  for (const QStringList& arguments : cases) {
    const CliResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(result.err.startsWith("kelvane-cli: ")) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
  }
  const CliResult help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.contains("Exit status")) << help.out.toStdString();
}

}  // namespace
}  // namespace kelvane::testing
