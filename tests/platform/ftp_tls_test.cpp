// The FTP engine over TLS against real servers with certificates from an
// authority made for the run, and against servers that only pretend.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "platform/ftp/ftp_engine.h"
#include "platform/tls_trust.h"
#include "support/ftp_event_log.h"
#include "support/ftp_test_server.h"
#include "support/test_certificates.h"

namespace kelvane {
namespace {

using testing::FtpEventLog;
using testing::FtpTestServer;
using testing::TestCertificates;
using testing::WaitForFtp;

// 2 * 1048576 + 33 = 2097185 bytes.
constexpr qint64 kFileSize = 2 * 1024 * 1024 + 33;

QByteArray Pattern(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // Byte i is (13i + i/509) & 0xff; the i/509 term keeps the sequence from repeating every 256
  // bytes.
  for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 13 + i / 509) & 0xff);
  return bytes;
}

// Returns a bool rather than asserting, so SetUp can ASSERT on each call and stop at the first
// failure.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Certificates for 127.0.0.1 and for another host, made once for the suite.
class Certificates {
 public:
  // A function-local static is built on the first call and kept for the whole run, so the
  // certificates are made once for all tests.
  static const Certificates& Get() {
    static const Certificates made;
    return made;
  }
  std::optional<TestCertificates> right;
  std::optional<TestCertificates> other_host;
  // Both makings write into this one string, which SetUp prints when either certificate set is
  // missing.
  QString error;

 private:
  Certificates() {
    // Without a directory both optionals stay empty, and every SetUp fails on them.
    if (!dir_.isValid()) return;
    QDir(dir_.path()).mkpath("right");
    QDir(dir_.path()).mkpath("other");
    right = testing::MakeTestCertificates(dir_.filePath("right"), "IP:127.0.0.1", &error);
    other_host =
        testing::MakeTestCertificates(dir_.filePath("other"), "DNS:other.example", &error);
  }
  // Lives as long as the static, so the certificate files stay on disk until the run ends.
  QTemporaryDir dir_;
};

enum class Server { kPyftpdlib, kVsftpd, kVsftpdImplicit };

// A served tree, a client trusting the run's authority, and its event log.
class FtpTlsFixture : public ::testing::Test {
 protected:
  // The client trusts the right authority by default; tests that change trusted_file_ change what
  // trust_ reports.
  void SetUp() override {
    const Certificates& certificates = Certificates::Get();
    ASSERT_TRUE(certificates.right && certificates.other_host) << certificates.error.toStdString();
    ASSERT_TRUE(tree_.isValid() && local_.isValid());
    ASSERT_TRUE(WriteFile(tree_.filePath("pub/readme.txt"), "read me\r\n"));
    ASSERT_TRUE(WriteFile(tree_.filePath("pub/data.bin"), Pattern(kFileSize)));
    ASSERT_TRUE(WriteFile(tree_.filePath("pub/deeper/leaf.txt"), "leaf\n"));
    trusted_file_ = certificates.right->authority;
    client_.SetTrust(&trust_);
    // SetTimeout(10) gives the TLS handshakes room before a timeout error ends the session.
    client_.SetTimeout(10);
  }

  const TestCertificates& Right() const { return *Certificates::Get().right; }

  void StartPyftpdlib(const TestCertificates& certificates, const QStringList& more = {}) {
    server_.AddOptions(QStringList{"--tls", certificates.cert, certificates.key} + more);
    QString error;
    ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  }

  // pyftpdlib is made to require TLS; vsftpd gets the same certificate, and --implicit makes it
  // speak TLS from the first byte.
  void StartServer(Server server) {
    if (server == Server::kPyftpdlib) return StartPyftpdlib(Right(), {"--tls-required"});
    server_.AddOptions({"--tls", Right().cert, Right().key});
    if (server == Server::kVsftpdImplicit) server_.AddOptions({"--implicit"});
    QString error;
    ASSERT_TRUE(server_.StartVsftpd(tree_.path(), &error)) << error.toStdString();
  }

  void StartPlainPyftpdlib() {
    QString error;
    ASSERT_TRUE(server_.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
  }

  // Connects as `encryption` says; true once the server takes a log-in.
  bool Greeted(FtpEncryption encryption) {
    client_.SetEncryption(encryption);
    client_.Connect(FtpTestServer::Host(), server_.Port());
    WaitForFtp([&] {
      return client_.ProtocolState() == FtpClient::kAuthorization ||
             (log_.last_error != 0 && !client_.Busy());
    });
    return client_.ProtocolState() == FtpClient::kAuthorization;
  }

  void LogIn() {
    client_.LogIn("anonymous", "me@example.org");
    ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolState() == FtpClient::kTransaction; }))
        << Events();
  }

  // Counts both kinds of end event before listing, so each call waits for its own end even after
  // earlier transfers on the same session.
  QString List(const QString& path) {
    const int ends = log_.Starting("data 5").size() + log_.Starting("data 4").size();
    log_.listing.clear();
    client_.ListDirectory(path);
    EXPECT_TRUE(WaitForFtp([&] {
      return log_.Starting("data 5").size() + log_.Starting("data 4").size() > ends &&
             !client_.Busy();
    })) << Events();
    return log_.listing;
  }

  bool Retrieve(const QString& remote, const QString& local) {
    const int ends = log_.Starting("data 5").size() + log_.Starting("data 4").size();
    client_.GetFile(remote, local);
    EXPECT_TRUE(WaitForFtp([&] {
      return log_.Starting("data 5").size() + log_.Starting("data 4").size() > ends &&
             !client_.Busy();
    })) << Events();
    // Success means the last data event is kEnded; a failed end leaves some other state there.
    return log_.data.back().state == FtpTransferData::kEnded;
  }

  std::string Events() const {
    return (log_.events.join(", ") + " / " + log_.last_error_text).toStdString();
  }

  QTemporaryDir tree_;
  QTemporaryDir local_;
  QString trusted_file_;
  // The lambda reads trusted_file_ whenever it is called, so assigning a new path later changes
  // what it returns; declared before client_, so it outlives the client that holds a pointer to
  // it.
  TlsTrust trust_{[this] { return trusted_file_; }};
  FtpTestServer server_;
  FtpEngine client_;
  FtpEventLog log_{client_};
};

class FtpTlsServerTest : public FtpTlsFixture, public ::testing::WithParamInterface<Server> {};

// vsftpd refuses every data connection that does not resume the control
// connection's session: two listings and two files show that each one does.
// Implicit TLS (ftps://) speaks it from the first byte.
TEST_P(FtpTlsServerTest, ListsAndRetrievesOverTls) {
  ASSERT_NO_FATAL_FAILURE(StartServer(GetParam()));
  ASSERT_TRUE(Greeted(GetParam() == Server::kVsftpdImplicit ? FtpEncryption::kImplicit
                                                            : FtpEncryption::kWhenOffered))
      << Events();
  // A TLS session names its protocol version, such as "TLS 1.3"; a plain session gives empty text.
  EXPECT_TRUE(client_.EncryptionText().startsWith("TLS 1.")) << client_.EncryptionText().toStdString();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(List("/pub").contains("readme.txt")) << Events();
  EXPECT_TRUE(List("/pub/deeper").contains("leaf.txt")) << Events();
  client_.SetTransferType(FtpClient::kTypeBinary);
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("type done") && !client_.Busy(); }));
  const QString local = local_.filePath("data.bin");
  // Each retrieval and listing opens a new data connection, so four in a row show that every one
  // is accepted.
  ASSERT_TRUE(Retrieve("/pub/data.bin", local)) << Events();
  EXPECT_EQ(ReadFile(local), Pattern(kFileSize));
  ASSERT_TRUE(Retrieve("/pub/readme.txt", local_.filePath("readme.txt"))) << Events();
  EXPECT_EQ(ReadFile(local_.filePath("readme.txt")), "read me\r\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpTlsServerTest,
                         ::testing::Values(Server::kPyftpdlib, Server::kVsftpd,
                                           Server::kVsftpdImplicit),
                         [](const auto& info) {
                           switch (info.param) {
                             case Server::kVsftpd: return "vsftpd";
                             case Server::kVsftpdImplicit: return "vsftpd_implicit";
                             default: return "pyftpdlib";
                           }
                         });

// Each setting against a server with TLS and one without.
struct SettingCase {
  const char* name;
  FtpEncryption encryption;
  bool server_has_tls;
  bool logs_in;    // the session reaches a log-in
  bool encrypted;  // and it is encrypted
};

class FtpTlsSettingTest : public FtpTlsFixture, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(FtpTlsSettingTest, SessionIsAsSecureAsAsked) {
  const SettingCase& c = GetParam();
  // With TLS, pyftpdlib offers it without requiring it; without TLS it runs plain.
  if (c.server_has_tls) {
    ASSERT_NO_FATAL_FAILURE(StartPyftpdlib(Right()));
  } else {
    ASSERT_NO_FATAL_FAILURE(StartPlainPyftpdlib());
  }
  ASSERT_EQ(Greeted(c.encryption), c.logs_in) << Events();
  // Empty encryption text means the session runs in plain text.
  EXPECT_EQ(!client_.EncryptionText().isEmpty(), c.encrypted);
  if (!c.logs_in) {
    // Only a refused session gets here, expected to fail with a security error whose text says the
    // server has no TLS.
    EXPECT_EQ(log_.last_error, FtpClient::kErrorSecurity);
    EXPECT_TRUE(log_.last_error_text.contains("no TLS")) << Events();
    return;
  }
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(List("/pub").contains("readme.txt")) << Events();
}

// Only RequireWithout fails to log in, and only a server offering TLS to a client that does not
// say never ends up encrypted.
INSTANTIATE_TEST_SUITE_P(
    Settings, FtpTlsSettingTest,
    ::testing::Values(SettingCase{"WhenOfferedWithTls", FtpEncryption::kWhenOffered, true, true, true},
                      SettingCase{"WhenOfferedWithout", FtpEncryption::kWhenOffered, false, true, false},
                      SettingCase{"RequireWithTls", FtpEncryption::kRequired, true, true, true},
                      SettingCase{"RequireWithout", FtpEncryption::kRequired, false, false, false},
                      SettingCase{"NeverWithTls", FtpEncryption::kNever, true, true, false},
                      SettingCase{"NeverWithout", FtpEncryption::kNever, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A certificate that is not trusted is refused with its reason, and no
// log-in follows; the extra trusted certificates make it trusted.
TEST_F(FtpTlsFixture, UntrustedCertificatesAreRefusedWithTheirReason) {
  // One certificate case: which certificate the server shows, whether its authority is trusted,
  // and the expected refusal text.
  struct Case {
    const char* name;
    bool other_host;
    bool trusted;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {"another host's", true, true, "host name did not match"},
      {"an unknown authority's", false, false, "issuer certificate"},
      {"a trusted one", false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    const TestCertificates& certificates =
        c.other_host ? *Certificates::Get().other_host : Right();
    server.AddOptions({"--tls", certificates.cert, certificates.key});
    QString error;
    ASSERT_TRUE(server.StartPyftpdlib(tree_.path(), &error)) << error.toStdString();
    // An empty path leaves the run's authority untrusted, so the unknown-authority case fails on
    // the issuer.
    trusted_file_ = c.trusted ? certificates.authority : QString();
    // Each case gets its own server and client, so no session state carries over; they share the
    // fixture's trust_.
    FtpEngine client;
    FtpEventLog log(client);
    client.SetTrust(&trust_);
    client.SetEncryption(FtpEncryption::kWhenOffered);
    client.Connect(FtpTestServer::Host(), server.Port());
    WaitForFtp([&] {
      return client.ProtocolState() == FtpClient::kAuthorization ||
             (log.last_error != 0 && !client.Busy());
    });
    // The accepted case, whose reason is empty: the session must reach Authorization.
    if (*c.reason == 0) {
      EXPECT_EQ(client.ProtocolState(), FtpClient::kAuthorization) << log.last_error_text.toStdString();
      continue;
    }
    EXPECT_EQ(log.last_error, FtpClient::kErrorSecurity);
    EXPECT_TRUE(log.last_error_text.contains(c.reason, Qt::CaseInsensitive))
        << log.last_error_text.toStdString();
    // A refused certificate ends the session, back in kBase.
    EXPECT_EQ(client.ProtocolState(), FtpClient::kBase);
  }
}

// Servers that agree to TLS and then do not speak it: each fails with its
// reason, before any log-in.
TEST_F(FtpTlsFixture, ServersThatOnlyPretendFailBeforeTheLogIn) {
  struct Case {
    const char* name;
    const char* script;
    int error;
    const char* reason;
  };
  // Three ways to fail: bytes after the 234 in the same read; plain text where the handshake
  // should be; and silence, which runs into the 2 timeout.
  const Case cases[] = {
      {"plain text right behind the acceptance",
       R"({"replies": {"AUTH": "234 Proceed.\n220 Still plain."}})", FtpClient::kErrorSecurity,
       "sent more after"},
      {"plain text instead of a handshake",
       R"({"replies": {"AUTH": "234 Proceed."}, "after_auth": "220 Welcome, in plain text.\n"})",
       FtpClient::kErrorSecurity, "TLS failed"},
      {"a handshake that never comes", R"({"replies": {"AUTH": "234 Proceed."}, "after_auth": null})",
       FtpClient::kErrorTimeout, "Timed out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(server.StartScripted(c.script, &error)) << error.toStdString();
    FtpEngine client;
    FtpEventLog log(client);
    client.SetTrust(&trust_);
    client.SetTimeout(2);
    client.SetEncryption(FtpEncryption::kWhenOffered);
    client.Connect(FtpTestServer::Host(), server.Port());
    ASSERT_TRUE(WaitForFtp([&] { return log.last_error != 0 && !client.Busy(); }));
    EXPECT_EQ(log.last_error, c.error) << log.last_error_text.toStdString();
    EXPECT_TRUE(log.last_error_text.contains(c.reason)) << log.last_error_text.toStdString();
    EXPECT_NE(client.ProtocolState(), FtpClient::kAuthorization);
    // With kWhenOffered, AUTH TLS is the first command sent, and the password is never sent on any
    // failure.
    EXPECT_EQ(server.ReceivedCommands().value(0), "AUTH TLS");
    EXPECT_FALSE(server.ReceivedCommands().join('\n').contains("PASS"));
  }
}

// "require" against a server without TLS: the refusal ends the session with
// nothing but AUTH sent.
TEST_F(FtpTlsFixture, RequireSendsNoLogInToAServerWithoutTls) {
  QString error;
  FtpTestServer server;
  // The 502 refusal of AUTH, under kRequired, closes the session.
  ASSERT_TRUE(server.StartScripted(R"({"replies": {"AUTH": "502 No TLS here."}})", &error))
      << error.toStdString();
  client_.SetEncryption(FtpEncryption::kRequired);
  client_.Connect(FtpTestServer::Host(), server.Port());
  ASSERT_TRUE(WaitForFtp([&] { return log_.last_error != 0 && !client_.Busy(); }));
  // LogIn on the closed session fails with kErrorNotConnected, and the server's record shows
  // nothing sent beyond AUTH TLS.
  client_.LogIn("anonymous", "secret");
  WaitForFtp([&] { return !client_.Busy(); });
  EXPECT_EQ(log_.last_error, FtpClient::kErrorNotConnected);
  EXPECT_EQ(server.ReceivedCommands(), QStringList{"AUTH TLS"});
}

// A data connection in plain text after PROT P: the retrieval fails with
// its reason and writes nothing.
TEST_F(FtpTlsFixture, PlainDataConnectionAfterProtectionFails) {
  // --tls-plain-data makes the server open data connections in plain text even after protection
  // was agreed on.
  ASSERT_NO_FATAL_FAILURE(StartPyftpdlib(Right(), {"--tls-plain-data"}));
  ASSERT_TRUE(Greeted(FtpEncryption::kRequired)) << Events();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_FALSE(Retrieve("/pub/data.bin", local_.filePath("data.bin")));
  EXPECT_EQ(log_.last_error, FtpClient::kErrorSecurity) << Events();
  EXPECT_TRUE(log_.last_error_text.startsWith("Data connection")) << Events();
  // The failed retrieval leaves no local file behind.
  EXPECT_TRUE(QDir(local_.path()).isEmpty());
}

}  // namespace
}  // namespace kelvane
