// The FTP engine against two real servers of different make.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/ftp/ftp_engine.h"
#include "support/ftp_event_log.h"
#include "support/ftp_test_server.h"

namespace kelvane {
namespace {

using testing::FtpAccount;
using testing::FtpEventLog;
using testing::FtpTestServer;
using testing::WaitForFtp;

enum class Server { kPyftpdlib, kVsftpd };

// 3 * 1048576 + 17 = 3145745 bytes, so a byte count that is off by a few bytes, or a transfer that
// stops on a round boundary, shows up as a size mismatch.
constexpr qint64 kFileSize = 3 * 1024 * 1024 + 17;  // several pieces, not a round number
// 2^31 = 2147483648 bytes, one past the largest 32-bit signed int, so sizes and progress counts
// for this file only fit in 64-bit values.
constexpr qint64 kHugeSize = qint64(2) * 1024 * 1024 * 1024;  // sparse: no disk used

// ASSERT_* inside a void helper returns only from this helper on failure, so callers that must
// stop wrap it in ASSERT_NO_FATAL_FAILURE; missing parent directories are created first.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Byte i is (7i + i/251) & 0xff; the i/251 term shifts the sequence every 251 bytes, so it does
// not simply repeat every 256 bytes (i=0 gives 0, i=256 gives 1), and misplaced blocks compare
// unequal.
QByteArray Pattern(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
  return bytes;
}

// An unreadable or missing file yields an empty array, which never equals a non-empty pattern.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A served tree, a running server and a client with its event log.
class FtpEngineTest : public ::testing::TestWithParam<Server> {
 protected:
  // Every parameter serves the same tree, but only pyftpdlib gets the alice account whose start
  // directory is /home/alice; vsftpd gets the tree alone.
  void SetUp() override {
    ASSERT_TRUE(tree_.isValid() && local_.isValid());
    WriteFile(tree_.filePath("pub/readme.txt"), "read me\r\n");
    WriteFile(tree_.filePath("pub/data.bin"), Pattern(kFileSize));
    WriteFile(tree_.filePath("home/alice/notes.txt"), "alice\n");
    QFile huge(tree_.filePath("pub/huge.iso"));
    // resize extends the empty file to kHugeSize without writing data.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(kHugeSize));
    QString error;
    const bool started = GetParam() == Server::kVsftpd
                             ? server_.StartVsftpd(tree_.path(), &error)
                             : server_.StartPyftpdlib(tree_.path(), &error,
                                                      {"alice", "secret", "/home/alice"});
    ASSERT_TRUE(started) << error.toStdString();
  }

  // Waits for the Authorization protocol state before sending the log-in, then for Transaction;
  // the fatal assertions end only this helper, so tests call it under ASSERT_NO_FATAL_FAILURE.
  void ConnectAndLogIn(const QString& user = "anonymous",
                       const QString& password = "user@example.org") {
    client_.Connect(FtpTestServer::Host(), server_.Port());
    // On timeout the event log is printed to show how far the session got.
    ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolState() == FtpClient::kAuthorization; }))
        << log_.events.join(", ").toStdString();
    ASSERT_EQ(client_.StateText(), "Connected");
    ASSERT_EQ(client_.State(), FtpClient::kConnected);
    client_.LogIn(user, password);
    ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolStateText() == "Transaction"; }))
        << log_.events.join(", ").toStdString();
    // Reaching Transaction must also leave the engine idle, or the next command would queue behind
    // unfinished work.
    ASSERT_FALSE(client_.Busy());
  }

  // Counts the "directory" events before asking so that only a new one ends the wait, then takes
  // the text between the first pair of double quotes in the last reply: 257 "/pub" is current
  // gives /pub.
  QString CurrentDirectory() {
    const int before = log_.Starting("directory").size();
    client_.AskCurrentDirectory();
    // EXPECT rather than ASSERT, because this helper returns a value; on timeout the previous
    // reply is parsed instead.
    EXPECT_TRUE(WaitForFtp([&] { return log_.Starting("directory").size() > before; }));
    const QString reply = client_.LastReplyText();
    return reply.section('"', 1, 1);
  }

  bool WaitIdle() {
    return WaitForFtp([&] { return !client_.Busy(); });
  }

  // All three conditions must hold together: the connection state, the protocol state falling back
  // to Base, and no work left.
  bool WaitDisconnected() {
    return WaitForFtp([&] {
      return client_.StateText() == "Disconnected" && client_.ProtocolStateText() == "Base" &&
             !client_.Busy();
    });
  }

  QTemporaryDir tree_;
  QTemporaryDir local_;
  FtpTestServer server_;
  FtpEngine client_;
  // Declared after client_, so client_ already exists when the log binds to it, and the log is
  // destroyed before the client.
  FtpEventLog log_{client_};
};

TEST_P(FtpEngineTest, ConnectsLogsInClimbsAndListsThenCloses) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  // Exactly these two protocol changes, in this order, for one connect and log-in.
  EXPECT_EQ(log_.Starting("protocol"),
            QStringList({"protocol Authorization", "protocol Transaction"}));
  EXPECT_TRUE(log_.Has("state Connected"));
  EXPECT_EQ(CurrentDirectory(), "/");

  client_.ListDirectory("/pub");
  // The tests treat "data 5" as the successful end of a transfer and "data 4" as a failed one.
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 5"); })) << log_.events.join(", ").toStdString();
  const std::vector<int> states = log_.DataStates();
  EXPECT_EQ(states.front(), FtpTransferData::kBegun);
  EXPECT_EQ(states.back(), FtpTransferData::kEnded);
  EXPECT_TRUE(log_.listing.contains("readme.txt"));
  EXPECT_TRUE(log_.listing.contains("data.bin"));
  // The first listing line starts with the Unix file-type character '-', since every entry in /pub
  // is a regular file.
  EXPECT_TRUE(log_.listing.startsWith('-')) << log_.listing.toStdString();
  EXPECT_TRUE(WaitIdle());

  // At the top a further climb leaves the directory where it is.
  client_.GoToParentDirectory();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(CurrentDirectory(), "/");
  EXPECT_TRUE(log_.Starting("error").isEmpty()) << log_.last_error_text.toStdString();

  // Cancel on an idle session closes it; the last two events must be the state change followed by
  // the protocol drop to Base.
  client_.Cancel();
  EXPECT_TRUE(WaitDisconnected());
  EXPECT_EQ(log_.events.mid(log_.events.size() - 2),
            QStringList({"state Disconnected", "protocol Base"}));
}

TEST_P(FtpEngineTest, RetrievesFileWithProgress) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  // Binary type keeps the server from converting line ends, so the received byte count can equal
  // kFileSize exactly.
  client_.SetTransferType(FtpClient::kTypeBinary);
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("type done"); }));

  const QString local = local_.filePath("data.bin");
  client_.GetFile("/pub/data.bin", local);
  // Waiting for either end keeps a failure from waiting out the whole timeout; the next line then
  // demands success and prints the error.
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 5") || log_.Has("data 4"); }));
  ASSERT_TRUE(log_.Has("data 5")) << log_.last_error_text.toStdString();

  // At least a begin, one progress report and an end.
  ASSERT_GE(log_.data.size(), 3u);
  EXPECT_EQ(log_.data.front().state, FtpTransferData::kBegun);
  qint64 previous = 0;
  // Every event carries the full size as total, and the transferred count never goes down.
  for (const FtpTransferData& d : log_.data) {
    EXPECT_EQ(d.total, kFileSize);
    EXPECT_GE(d.transferred, previous);
    previous = d.transferred;
  }
  EXPECT_EQ(log_.data.back().transferred, kFileSize);
  EXPECT_EQ(ReadFile(local), Pattern(kFileSize));
  EXPECT_TRUE(WaitIdle());
}

TEST_P(FtpEngineTest, RefusedLogInStaysInAuthorization) {
  client_.Connect(FtpTestServer::Host(), server_.Port());
  ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolState() == FtpClient::kAuthorization; }));
  client_.LogIn("alice", "wrong");
  ASSERT_TRUE(WaitForFtp([&] { return !log_.Starting("error").isEmpty(); }));
  EXPECT_EQ(log_.last_error, 530);
  EXPECT_FALSE(log_.last_error_text.isEmpty());
  EXPECT_TRUE(client_.LastReplyText().startsWith("530"));
  EXPECT_TRUE(WaitIdle());
  EXPECT_EQ(client_.ProtocolStateText(), "Authorization");
}

// The handler cancels on the first data arrival; the 2 GiB file cannot finish before then, so the
// test sees a failed end, a closed session and no partial local file.
TEST_P(FtpEngineTest, CancelMidTransferLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  const QString local = local_.filePath("huge.iso");
  // The handler stays connected for the rest of the test, so every later data arrival calls Cancel
  // again.
  QObject::connect(&client_, &FtpClient::DataEvent, [&](const FtpTransferData& d) {
    if (d.state == FtpTransferData::kDataArrived) client_.Cancel();
  });
  client_.GetFile("/pub/huge.iso", local);
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 4"); }));
  EXPECT_TRUE(WaitDisconnected());
  EXPECT_FALSE(log_.Has("data 5"));
  EXPECT_FALSE(QFile::exists(local));
  EXPECT_TRUE(QDir(local_.path()).isEmpty()) << "a partial file was left behind";
}

// A 550 reply fails only the transfer: no local file is created, and the still-open session
// answers the next command.
TEST_P(FtpEngineTest, MissingFileFailsAndSessionGoesOn) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  const QString local = local_.filePath("absent.txt");
  client_.GetFile("/pub/absent.txt", local);
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 4"); }));
  EXPECT_EQ(log_.last_error, 550);
  EXPECT_FALSE(QFile::exists(local));
  EXPECT_TRUE(QDir(local_.path()).isEmpty());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(CurrentDirectory(), "/");
}

TEST_P(FtpEngineTest, ServerGoingAwayEndsTheSession) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  // Stopping the server closes the control connection from the far side.
  server_.Stop();
  EXPECT_TRUE(WaitDisconnected());
  EXPECT_TRUE(log_.Has("protocol Base"));
  // Nothing can run on a closed session.
  client_.ListDirectory("/");
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 4"); }));
  EXPECT_EQ(log_.last_error, FtpClient::kErrorNotConnected);
}

TEST_P(FtpEngineTest, ServerGoingAwayMidTransferLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  const QString local = local_.filePath("huge.iso");
  QObject::connect(&client_, &FtpClient::DataEvent, [&](const FtpTransferData& d) {
    // Stopping the server on the first data arrival cuts the transfer; the test then requires a
    // failed end with a non-zero error and no file left.
    if (d.state == FtpTransferData::kDataArrived) server_.Stop();
  });
  client_.GetFile("/pub/huge.iso", local);
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("data 4") || log_.Has("data 5"); }));
  EXPECT_TRUE(log_.Has("data 4"));
  EXPECT_NE(log_.last_error, 0);
  EXPECT_TRUE(WaitDisconnected());
  EXPECT_TRUE(QDir(local_.path()).isEmpty()) << "a partial file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpEngineTest,
                         ::testing::Values(Server::kPyftpdlib, Server::kVsftpd),
                         [](const auto& info) {
                           // The returned name becomes the suffix of each instantiated test's
                           // name.
                           return info.param == Server::kVsftpd ? "vsftpd" : "pyftpdlib";
                         });

// The account of the pyftpdlib server starts below the top and climbs to it.
using FtpEngineAccountTest = FtpEngineTest;

TEST_P(FtpEngineAccountTest, ClimbsFromStartDirectoryToTop) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn("alice", "secret"));
  QStringList seen{CurrentDirectory()};
  for (int i = 0; i < 3; ++i) {
    client_.GoToParentDirectory();
    ASSERT_TRUE(WaitIdle());
    seen << CurrentDirectory();
  }
  // Three climbs from /home/alice: /home, then /, then / again, because a climb at the top leaves
  // the directory unchanged.
  EXPECT_EQ(seen, QStringList({"/home/alice", "/home", "/", "/"}));
}

INSTANTIATE_TEST_SUITE_P(Pyftpdlib, FtpEngineAccountTest, ::testing::Values(Server::kPyftpdlib),
                         [](const auto&) { return "pyftpdlib"; });

// The silent server accepts the connection but never greets; "state Connected" shows the socket
// connected and only the wait for the greeting timed out.
TEST(FtpEngineSilentServerTest, GreetingTimeOutClosesTheConnection) {
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartSilent(&error)) << error.toStdString();
  FtpEngine client;
  FtpEventLog log(client);
  client.SetTimeout(1);
  client.Connect(FtpTestServer::Host(), server.Port());
  ASSERT_TRUE(WaitForFtp([&] { return !log.Starting("error").isEmpty(); }));
  EXPECT_EQ(log.last_error, FtpClient::kErrorTimeout);
  EXPECT_TRUE(WaitForFtp([&] { return client.StateText() == "Disconnected" && !client.Busy(); }));
  EXPECT_EQ(client.ProtocolStateText(), "Base");
  EXPECT_TRUE(log.Has("state Connected"));
}

TEST(FtpEngineSilentServerTest, RefusedConnectionIsASocketError) {
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartSilent(&error)) << error.toStdString();
  const quint16 port = server.Port();
  server.Stop();  // nothing listens there any more
  FtpEngine client;
  FtpEventLog log(client);
  client.Connect(FtpTestServer::Host(), port);
  ASSERT_TRUE(WaitForFtp([&] { return !log.Starting("error").isEmpty(); }));
  // The engine maps socket errors to kErrorSocketBase minus the Qt error value;
  // ConnectionRefusedError is 0 in Qt, so the expected code is kErrorSocketBase itself.
  EXPECT_EQ(log.last_error, FtpClient::kErrorSocketBase - int(QAbstractSocket::ConnectionRefusedError));
  EXPECT_TRUE(WaitForFtp([&] { return client.StateText() == "Disconnected" && !client.Busy(); }));
}

TEST(FtpEngineDosServerTest, ListsInDosStyle) {
  QTemporaryDir tree;
  ASSERT_NO_FATAL_FAILURE(WriteFile(tree.filePath("incoming/x.txt"), "x"));
  ASSERT_NO_FATAL_FAILURE(WriteFile(tree.filePath("readme.txt"), "hello"));
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartDos(tree.path(), &error)) << error.toStdString();
  FtpEngine client;
  FtpEventLog log(client);
  client.Connect(FtpTestServer::Host(), server.Port());
  ASSERT_TRUE(WaitForFtp([&] { return client.ProtocolState() == FtpClient::kAuthorization; }));
  client.LogIn("anonymous", "a@b.c");
  ASSERT_TRUE(WaitForFtp([&] { return client.ProtocolState() == FtpClient::kTransaction; }));
  // An empty path lists the current directory.
  client.ListDirectory("");
  ASSERT_TRUE(WaitForFtp([&] { return log.Has("data 5"); }));
  // MultilineOption lets ^ match at every line start; a directory line has a two-digit date, time
  // with AM/PM, and <DIR>, and ends in CRLF.
  EXPECT_TRUE(log.listing.contains(QRegularExpression(
      "^\\d\\d-\\d\\d-\\d\\d  \\d\\d:\\d\\d[AP]M       <DIR>          incoming\r\n",
      QRegularExpression::MultilineOption)))
      << log.listing.toStdString();
  // The file line shows its size of 5, the length of "hello", right before its name.
  EXPECT_TRUE(log.listing.contains(QRegularExpression(" 5 readme.txt\r\n")));
}

}  // namespace
}  // namespace kelvane
