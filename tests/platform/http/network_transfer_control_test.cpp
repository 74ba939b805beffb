#include "platform/http/network_transfer_control.h"
#include "platform/tls_trust.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include <utility>
#include <vector>

#include "support/fetch_text.h"
#include "support/hostile_responses.h"
#include "support/http_test_server.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::FetchText;
using testing::FetchToFile;
using testing::FileBytes;
using testing::HostileResponse;
using testing::kHostileResponses;

using testing::HttpTestServer;
using testing::PatternBytes;

const QString kLatin1Text = QStringLiteral(u"café crème brûlée ©");

// The state numbers that `control` reports, in order.
void RecordStates(TransferControl& control, std::vector<int>* states) {
  QObject::connect(&control, &TransferControl::StateChanged, &control,
                   [states](int state) { states->push_back(state); });
}

class TransferControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    QString error;
    if (!server_->Start(&error)) start_error_ = error;
    server_->WriteFile("page.html", QStringLiteral(u"<html>€ ü</html>").toUtf8());
    server_->WriteFile("data.bin", PatternBytes(100000));
    server_->WriteFile("long.html", LongPage().toUtf8());
  }
  // A page that decodes to many chunks and arrives in several pieces.
  static QString LongPage() {
    return "<html>" + QStringLiteral(u"€ ü %1 ").repeated(60000) + "</html>";
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString();
    RecordStates(control_, &states_);
    // A request that hangs ends the test instead of the run.
    QTimer::singleShot(20000, &control_, [this] { control_.Cancel(); });
  }

  QUrl Url(const QString& path) const { return server_->Url(path); }
  QString Target(const QString& name) const { return dir_.filePath(name); }

  static HttpTestServer* server_;
  static QString start_error_;
  QTemporaryDir dir_;
  std::vector<int> states_;
  NetworkTransferControl control_;
};

HttpTestServer* TransferControlTest::server_ = nullptr;
QString TransferControlTest::start_error_;

TEST_F(TransferControlTest, OpenTextDecodesByHeaderThenMetaThenUtf8ThenLatin1) {
  const struct {
    const char* path;
    QString expected;
  } cases[] = {
      {"/page.html", QStringLiteral(u"<html>€ ü</html>")},
      {"/charset/header", kLatin1Text},  // the header wins over a meta tag that says utf-8
      {"/redirect/1/charset/header", kLatin1Text},
      {"/charset/meta", kLatin1Text},
      {"/charset/utf8", kLatin1Text + QStringLiteral(u" € 中")},
      {"/charset/latin1", kLatin1Text},  // not valid UTF-8, declared nowhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const QString text = FetchText(control_, Url(c.path));
    EXPECT_TRUE(text.contains(c.expected)) << text.toStdString();
    EXPECT_TRUE(control_.TakeText().isEmpty());  // handed over once
    EXPECT_FALSE(control_.StillExecuting());
    EXPECT_TRUE(control_.LastError().isEmpty());
  }
  EXPECT_EQ(states_, std::vector<int>(6, TransferControl::kStateComplete));
}

// A page comes compressed as the server holds it; its bytes count as they
// decode (the page limit reads them), and a body that cannot be decoded is a
// failure with its reason, never an empty page.
TEST_F(TransferControlTest, CompressedPagesAreDecodedOrFailWithTheirReason) {
  const QString page = LongPage();
  const struct {
    const char* kind;
    const char* error;
  } cases[] = {
      {"gzip", ""},
      {"deflate", ""},
      {"raw-deflate", ""},
      {"gzip-cut", "its compressed body ends early"},
      {"not-gzip", "its compressed body cannot be decoded (incorrect header check)"},
      {"zstd", "the server sent it in the encoding \"zstd\", which was not asked for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    qint64 received = 0;
    const QMetaObject::Connection heard = QObject::connect(
        &control_, &TransferControl::Progress, &control_,
        [&received](qint64 done, qint64) { received = done; });
    const QString text = FetchText(control_, Url(QStringLiteral("/compressed/%1/long.html").arg(c.kind)));
    QObject::disconnect(heard);
    EXPECT_EQ(control_.LastError(), QString::fromLatin1(c.error));
    if (*c.error == 0) {
      EXPECT_EQ(text, page);
      EXPECT_EQ(received, page.toUtf8().size());
    } else {
      EXPECT_TRUE(text.isEmpty());
    }
  }
}

// The server counts the requests it gets: each hop is asked for once.
TEST_F(TransferControlTest, RedirectsAreFollowedUpToTwentyWithOneRequestPerHop) {
  const struct {
    int hops;
    bool followed;
    int requests;
  } cases[] = {{15, true, 16}, {20, true, 21}, {21, false, 21}};
  NetworkTransferControl counter;
  const auto requests_so_far = [&] { return FetchText(counter, Url("/requests")).toInt(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hops);
    const int before = requests_so_far();
    const QString text = FetchText(control_, Url(QStringLiteral("/redirect/%1/page.html").arg(c.hops)));
    EXPECT_EQ(text.contains(QStringLiteral(u"€ ü")), c.followed);
    EXPECT_EQ(control_.LastError(),
              c.followed ? QString() : QStringLiteral("more than 20 redirects"));
    EXPECT_EQ(requests_so_far() - before, c.requests);
  }
}

// Each case fails in both modes with its own reason, and leaves no file.
TEST_F(TransferControlTest, MalformedOrHostileResponsesFailWithTheirReason) {
  const QList<HostileResponse> cases =
      kHostileResponses +
      QList<HostileResponse>{{"/status/500", "HTTP 500 Internal Server Error"}};
  for (const HostileResponse& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(FetchText(control_, Url(c.path)).isEmpty());
    EXPECT_EQ(control_.LastError(), QLatin1String(c.reason));
    EXPECT_FALSE(FetchToFile(control_, Url(c.path), Target("x.bin")));
    EXPECT_EQ(control_.LastError(), QLatin1String(c.reason));
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  }
}

TEST_F(TransferControlTest, AHeaderThatNeverEndsTimesOut) {
  control_.SetLimits({.head_timeout_ms = 1000, .inactivity_timeout_ms = 60000});
  // A byte a second: never idle, never done.
  EXPECT_TRUE(FetchText(control_, Url("/hostile/slow-header")).isEmpty());
  EXPECT_EQ(control_.LastError(),
            QStringLiteral("the server's answer did not end its header within 1 s"));
}

// Each case fails in both modes: state 11, an error text, and no file left behind.
TEST_F(TransferControlTest, FailuresAreReportedAsStateElevenInBothModes) {
  const QString refused =
      QStringLiteral("http://127.0.0.1:%1/page.html").arg(testing::UnusedPort());
  const QString cases[] = {Url("/status/404").toString(), Url("/status/500").toString(),
                           Url("/redirect/2/status/404").toString(), refused,
                           Url("/truncated/2000000").toString()};  // ends half-way
  for (const QString& address : cases) {
    SCOPED_TRACE(address.toStdString());
    states_.clear();
    EXPECT_TRUE(FetchText(control_, QUrl(address)).isEmpty());
    EXPECT_FALSE(control_.LastError().isEmpty());
    EXPECT_FALSE(FetchToFile(control_, QUrl(address), Target("pic.gif")));
    EXPECT_FALSE(QFile::exists(Target("pic.gif")));
    EXPECT_FALSE(control_.StillExecuting());
    EXPECT_EQ(states_, std::vector<int>(2, TransferControl::kStateFailed));
  }
}

TEST_F(TransferControlTest, AFileStoresTheExactBytesWithProgress) {
  const struct {
    const char* path;
    qint64 size;
    qint64 announced;
  } cases[] = {
      {"/data.bin", 100000, 100000},          // static file
      {"/large/3000000", 3000000, 3000000},  // several buffers' worth
      {"/chunked/300000", 300000, 0},         // no length announced
      {"/redirect/1/large/100000", 100000, 100000},
      {"/large/0", 0, 0},                     // an empty body is a stored, empty file
  };
  std::vector<std::pair<qint64, qint64>> progress;
  QObject::connect(&control_, &TransferControl::Progress, &control_,
          [&](qint64 received, qint64 total) { progress.emplace_back(received, total); });
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    progress.clear();
    const QString target = Target(QString::number(++n));
    ASSERT_TRUE(FetchToFile(control_, Url(c.path), target)) << control_.LastError().toStdString();
    EXPECT_EQ(FileBytes(target), PatternBytes(c.size));
    if (c.size > 0) {
      ASSERT_FALSE(progress.empty());
      EXPECT_EQ(progress.back(), std::make_pair(c.size, c.announced));
    }
  }
}

TEST_F(TransferControlTest, AFileRefusesATargetItCannotCreate) {
  EXPECT_FALSE(FetchToFile(control_, Url("/data.bin"), Target("missing/dir/data.bin")));
  EXPECT_FALSE(control_.LastError().isEmpty());
  EXPECT_TRUE(states_.empty());  // not a transfer failure: nothing was requested
}

TEST_F(TransferControlTest, CancelMidTransferEndsAtOnceAndLeavesNoFile) {
  // The body trickles in for minutes; the first progress cancels it.
  bool cancelled = false;
  QObject::connect(&control_, &TransferControl::Progress, &control_, [&] {
    if (!cancelled) control_.Cancel();
    cancelled = true;
  });
  EXPECT_FALSE(FetchToFile(control_, Url("/slow/100000000"), Target("slow.bin")));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(QFile::exists(Target("slow.bin")));
  EXPECT_FALSE(control_.StillExecuting());
  EXPECT_TRUE(states_.empty());  // a cancel is not a failure

  // The control is usable again at once.
  EXPECT_TRUE(FetchToFile(control_, Url("/data.bin"), Target("data.bin")));
}

TEST_F(TransferControlTest, CancelEndsAWaitOnASilentServer) {
  QTimer::singleShot(200, &control_, [this] {
    EXPECT_TRUE(control_.StillExecuting());
    control_.Cancel();
  });
  EXPECT_TRUE(FetchText(control_, Url("/silent")).isEmpty());
  EXPECT_FALSE(control_.StillExecuting());
}

// A fetch started while another one waits replaces it: only the new one's end
// is heard, with its own document.
TEST_F(TransferControlTest, ANewFetchReplacesTheOneUnderWay) {
  std::vector<bool> ends;
  QObject::connect(&control_, &TransferControl::TextFinished,
                   [&ends](bool complete) { ends.push_back(complete); });
  control_.StartText(Url("/silent"));
  QTimer::singleShot(200, &control_, [this] { control_.StartText(Url("/page.html")); });
  testing::WaitFor([&] { return !ends.empty(); }, "the second fetch");
  testing::DrainEvents();
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_TRUE(control_.TakeText().contains(QStringLiteral(u"€ ü")));
}

// A complete answer leaves its connection for the next request to the same
// server; whatever makes the connection doubtful costs a new one instead, and
// never the next file's bytes. A connection that the server ends just as the
// next request goes out is asked once more on a new one, but never after a
// byte of the answer came.
TEST_F(TransferControlTest, AConnectionIsKeptForTheNextRequestOnlyWhileItCanBeTrusted) {
  const struct {
    const char* first;
    int connections;  // for both requests
    const char* second_error;
  } cases[] = {
      {"/data.bin", 1, ""},
      {"/chunked/70000", 1, ""},
      {"/status/404", 2, ""},              // its body was never read
      {"/hostile/garbage-after", 2, ""},   // a second answer nobody asked for
      {"/hostile/then-close", 2, ""},
      {"/hostile/then-drop", 2, ""},       // asked again on a new connection
      {"/hostile/then-cut", 1, "the server closed the connection inside the header"},
  };
  NetworkTransferControl counter;
  const auto connections_so_far = [&] { return FetchText(counter, Url("/connections")).toInt(); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    NetworkTransferControl control;
    const int before = connections_so_far();
    FetchToFile(control, Url(c.first), Target("first"));
    const bool stored = FetchToFile(control, Url("/data.bin"), Target("second"));
    EXPECT_EQ(control.LastError(), QLatin1String(c.second_error));
    EXPECT_EQ(stored, *c.second_error == 0);
    EXPECT_EQ(FileBytes(Target("second")), stored ? PatternBytes(100000) : "<missing>");
    EXPECT_EQ(connections_so_far() - before, c.connections);
    QFile::remove(Target("first"));
    QFile::remove(Target("second"));
  }
}

TEST(TransferControlTls, TrustsOnlyTheCertificatesItIsGiven) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartTls(&error)) << error.toStdString();
  server.WriteFile("page.html", "<html>secret</html>");

  NetworkTransferControl untrusting;
  std::vector<int> states;
  RecordStates(untrusting, &states);
  EXPECT_TRUE(FetchText(untrusting, server.Url("/page.html")).isEmpty());
  EXPECT_EQ(states, std::vector<int>{TransferControl::kStateFailed});
  EXPECT_FALSE(untrusting.LastError().isEmpty());

  NetworkTransferControl trusting;
  trusting.SetExtraCaCertificates(server.Certificates());
  EXPECT_EQ(FetchText(trusting, server.Url("/page.html")), QStringLiteral("<html>secret</html>"));
  QTemporaryDir dir;
  EXPECT_TRUE(FetchToFile(trusting, server.Url("/large/70000"), dir.filePath("x")));
  EXPECT_EQ(FileBytes(dir.filePath("x")), PatternBytes(70000));
  NetworkTransferControl counter;
  counter.SetExtraCaCertificates(server.Certificates());
  EXPECT_EQ(FetchText(counter, server.Url("/connections")), "1");  // kept alive between both
}

// The run's trust: the user's file of extra certificates, read again when it
// changes, and SSL_CERT_FILE when set.
TEST(TransferControlTls, TrustsTheUsersFileAndTheEnvironment) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartTls(&error)) << error.toStdString();
  server.WriteFile("page.html", "<html>secret</html>");
  QTemporaryDir dir;
  const QString pem = dir.filePath("extra.pem");
  QFile file(pem);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (const QSslCertificate& certificate : server.Certificates()) file.write(certificate.toPem());
  file.close();

  QString extra_file;
  const TlsTrust trust([&extra_file] { return extra_file; });
  NetworkTransferControl control;
  control.SetTrust(&trust);
  EXPECT_TRUE(FetchText(control, server.Url("/page.html")).isEmpty());
  extra_file = pem;
  EXPECT_EQ(FetchText(control, server.Url("/page.html")), QStringLiteral("<html>secret</html>"));

  EXPECT_TRUE(ReadCertificateFile(dir.filePath("none.pem"), &error).isEmpty());
  EXPECT_TRUE(error.contains("none.pem")) << error.toStdString();
  error.clear();
  QFile text(dir.filePath("text.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("no certificate here\n") > 0);
  text.close();
  EXPECT_TRUE(ReadCertificateFile(text.fileName(), &error).isEmpty());
  EXPECT_TRUE(error.contains("no PEM certificate")) << error.toStdString();

  // The machine's own values wait aside; pointing at the system's store adds nothing.
  const QByteArray machine_file = qgetenv("SSL_CERT_FILE");
  const QByteArray machine_dir = qgetenv("SSL_CERT_DIR");
  qputenv("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt");
  qputenv("SSL_CERT_DIR", "/etc/ssl/certs");
  EXPECT_TRUE(TlsTrust().Certificates().isEmpty());
  qunsetenv("SSL_CERT_DIR");
  qputenv("SSL_CERT_FILE", pem.toLocal8Bit());
  const TlsTrust from_environment;
  qunsetenv("SSL_CERT_FILE");
  EXPECT_EQ(from_environment.Certificates(), server.Certificates());
  qputenv("SSL_CERT_DIR", (dir.path() + ":/nonexistent").toLocal8Bit());
  const TlsTrust from_directory;
  qunsetenv("SSL_CERT_DIR");
  if (!machine_file.isNull()) qputenv("SSL_CERT_FILE", machine_file);
  if (!machine_dir.isNull()) qputenv("SSL_CERT_DIR", machine_dir);
  EXPECT_EQ(from_directory.Certificates(), server.Certificates());
  NetworkTransferControl environment_control;
  environment_control.SetTrust(&from_environment);
  EXPECT_EQ(FetchText(environment_control, server.Url("/page.html")),
            QStringLiteral("<html>secret</html>"));
}

}  // namespace
}  // namespace kelvane
