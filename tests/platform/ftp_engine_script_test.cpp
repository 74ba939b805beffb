// The FTP engine against a scripted server: canned replies, including odd ones,
// paired with the exact commands the client must send.
#include <gtest/gtest.h>

#include "core/address/ftp_name_text.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/address/ftp_name_text.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/ftp/listing_decoder.h"
#include "support/ftp_event_log.h"
#include "support/ftp_test_server.h"

namespace kelvane {
namespace {

using testing::FtpEventLog;
using testing::FtpTestServer;
using testing::WaitForFtp;

const QStringList kLogIn{"USER anonymous", "PASS me@example.org"};

enum class Action { kList, kRetrieve };

struct ScriptCase {
  const char* name;
  const char* script;  // JSON, see tests/servers/ftp_script_server.py
  Action action;
  QStringList commands_after_log_in;
  int error;         // expected error number, 0 for none
  QString received;  // listing text or file content expected (empty on failure)
};

class FtpScriptFixture : public ::testing::Test {
 protected:
  void Start(const QByteArray& script) {
    QString error;
    ASSERT_TRUE(server_.StartScripted(script, &error)) << error.toStdString();
  }

  void ConnectAndLogIn() {
    client_.Connect(FtpTestServer::Host(), server_.Port());
    ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolState() == FtpClient::kAuthorization; }))
        << log_.events.join(", ").toStdString();
    client_.LogIn("anonymous", "me@example.org");
    ASSERT_TRUE(WaitForFtp([&] { return client_.ProtocolState() == FtpClient::kTransaction; }))
        << log_.events.join(", ").toStdString();
  }

  bool WaitTransferEnd() {
    return WaitForFtp([&] { return log_.Has("data 5") || log_.Has("data 4"); });
  }

  QTemporaryDir local_;
  FtpTestServer server_;
  FtpEngine client_;
  FtpEventLog log_{client_};
};

class FtpScriptTest : public FtpScriptFixture, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(FtpScriptTest, SendsExactCommandsAndDeliversResult) {
  const ScriptCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(c.script));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  const QString local = local_.filePath("f.bin");
  if (c.action == Action::kList) {
    client_.ListDirectory("/pub");
  } else {
    client_.SetTransferType(FtpClient::kTypeBinary);
    ASSERT_TRUE(WaitForFtp([&] { return log_.Has("type done"); }));
    client_.GetFile("/f.bin", local);
  }
  ASSERT_TRUE(WaitTransferEnd()) << log_.events.join(", ").toStdString();
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }));

  EXPECT_EQ(server_.ReceivedCommands(), kLogIn + c.commands_after_log_in);
  EXPECT_EQ(log_.last_error, c.error) << log_.last_error_text.toStdString();
  EXPECT_EQ(log_.data.back().state, c.error ? FtpTransferData::kFailed : FtpTransferData::kEnded);
  if (c.action == Action::kList) {
    EXPECT_EQ(log_.listing, c.received);
  } else if (c.error) {
    EXPECT_TRUE(QDir(local_.path()).isEmpty());
  } else {
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readAll()), c.received);
    EXPECT_EQ(log_.data.back().total, c.received.size());
  }
}

const ScriptCase kScriptCases[] = {
    {"MultiLineAndPreliminaryReplies",
     R"({"greeting": ["120 Ready in a moment.", "220-Welcome\n220-to the\n220 server."],
         "replies": {"USER": "331-Password\n331 required.",
                     "PASS": "230-Hello\n and more 230 text\n230 Logged in."},
         "data": {"LIST": "-rw-r--r-- 1 ftp ftp 5 Jan 01  2000 a.txt\r\n"}})",
     Action::kList, {"EPSV", "LIST /pub"}, 0,
     "-rw-r--r-- 1 ftp ftp 5 Jan 01  2000 a.txt\r\n"},
    {"EpsvRefusedPasvNamesAnotherAddress",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                     "EPSV": "500 EPSV not understood."},
         "pasv_host": "10,255,255,1", "data": {"LIST": "line\n"}})",
     Action::kList, {"EPSV", "PASV", "LIST /pub"}, 0, "line\n"},
    {"ListingLinesDecodedOneByOne",
     // Latin-1 lines and a UTF-8 line ("\u00c3\u00a9" is the UTF-8 of e acute) in
     // one listing; the last line has no line feed. A byte that is not UTF-8
     // is held as a raw-byte character, to be sent back as it came.
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In."},
         "data": {"LIST": "caf\u00e9.txt\r\n\u00c3\u00a9t\u00c3\u00a9.zip\r\nna\u00efve"}})",
     Action::kList, {"EPSV", "LIST /pub"}, 0,
     QStringLiteral("caf") + RawByteChar(0xe9) + QString::fromUtf8(".txt\r\nété.zip\r\nna") +
         RawByteChar(0xef) + QStringLiteral("ve")},
    {"ListingRefused",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                     "LIST": ["550 No such directory.", ""]}})",
     Action::kList, {"EPSV", "LIST /pub"}, 550, ""},
    {"SizeRefusedTotalFromPreliminaryReply",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "550 SIZE not allowed in ASCII mode.",
                     "RETR": ["150 Opening BINARY mode data connection for f.bin (10 bytes).",
                              "226 Done."]},
         "data": {"RETR": "0123456789"}})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"}, 0, "0123456789"},
    {"ServerClosesInTheMiddleOfTheData",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "213 4000"},
         "data": {"RETR": "0123456789012345678901234567890123456789"}, "close_mid_data": true})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"},
     FtpClient::kErrorConnectionClosed, ""},
    // Fewer bytes than SIZE announced are no file, whatever the final reply says.
    {"DataEndsShortOfTheSizeWithACheerfulReply",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "213 20", "RETR": ["150 Opening.", "226 Done."]},
         "data": {"RETR": "0123456789"}})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"},
     FtpClient::kErrorConnectionClosed, ""},
    // More bytes than SIZE or the 150 reply announced are no longer that file.
    {"DataBeyondTheSizeFails",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "213 100"},
         "data": {"RETR": "0123456789012345678901234567890123456789"}, "repeat_data": 8})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"},
     FtpClient::kErrorBadReply, ""},
    {"DataBeyondThePreliminaryReplysLengthFails",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "550 No size.",
                     "RETR": ["150 Opening BINARY mode data connection for f.bin (10 bytes).",
                              "226 Done."]},
         "data": {"RETR": "0123456789"}, "repeat_data": 3})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"},
     FtpClient::kErrorBadReply, ""},
    {"TransferAbortedAfterSomeData",
     R"({"replies": {"USER": "331 Password.", "PASS": "230 In.", "TYPE": "200 Binary.",
                     "SIZE": "550 No size.",
                     "RETR": ["150 Opening.", "426 Connection closed; transfer aborted."]},
         "data": {"RETR": "0123456789"}})",
     Action::kRetrieve, {"TYPE I", "SIZE /f.bin", "EPSV", "RETR /f.bin"}, 426, ""},
};

INSTANTIATE_TEST_SUITE_P(Replies, FtpScriptTest, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sessions that end before the log-in is through.
struct EarlyEndCase {
  const char* name;
  const char* script;
  int error;
};

TEST(FtpScriptEarlyEndTest, ServerRefusingTheSessionOrClosingIsReported) {
  const EarlyEndCase cases[] = {
      {"GreetingRefused", R"({"greeting": ["421 Too many users, try later."]})", 421},
      {"ClosedAfterUser", R"({"replies": {"USER": null}})", FtpClient::kErrorConnectionClosed},
      {"GarbageReply", R"({"greeting": ["Hello there"]})", FtpClient::kErrorBadReply},
  };
  for (const EarlyEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(server.StartScripted(c.script, &error)) << error.toStdString();
    FtpEngine client;
    FtpEventLog log(client);
    QObject::connect(&client, &FtpClient::ProtocolStateChanged, [&] {
      if (client.ProtocolState() == FtpClient::kAuthorization) client.LogIn("anonymous", "x");
    });
    client.Connect(FtpTestServer::Host(), server.Port());
    ASSERT_TRUE(WaitForFtp([&] { return !log.Starting("error").isEmpty(); }));
    EXPECT_EQ(log.last_error, c.error);
    EXPECT_TRUE(WaitForFtp([&] { return client.StateText() == "Disconnected" && !client.Busy(); }));
    EXPECT_EQ(client.ProtocolStateText(), "Base");
  }
}

// A listing line longer than any name is refused, whether it never ends (it
// is not held whole) or ends within one piece of the data.
class ListingLineLimitTest : public FtpScriptFixture,
                             public ::testing::WithParamInterface<QByteArray> {};

TEST_P(ListingLineLimitTest, LineLongerThanTheLimitFailsTheListing) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In."},
                                    "data": {"LIST": ")" + GetParam() + R"("}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  client_.ListDirectory("/pub");
  ASSERT_TRUE(WaitTransferEnd()) << log_.events.join(", ").toStdString();
  EXPECT_EQ(log_.last_error, FtpClient::kErrorListingLine);
  EXPECT_EQ(log_.last_error_text, "a listing line longer than 64 KiB");
  EXPECT_FALSE(log_.listing.contains("b.txt"));
}

const QByteArray kLongLine(ListingDecoder::kLongestLine + 4096, 'x');
INSTANTIATE_TEST_SUITE_P(Shapes, ListingLineLimitTest,
                         ::testing::Values(kLongLine,
                                           "a.txt\\r\\n" + kLongLine + "\\r\\nb.txt\\r\\n"),
                         [](const ::testing::TestParamInfo<QByteArray>& info) {
                           return std::string(info.index == 0 ? "Endless" : "Ended");
                         });

TEST_F(FtpScriptFixture, LineBreakInAnArgumentSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In."}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  // Raw, or escaped as an address writes it: the bytes sent would be the same.
  for (const char* path : {"/pub\r\nDELE /pub/a.txt", "/pub%0D%0ADELE /pub/a.txt"}) {
    SCOPED_TRACE(path);
    log_.last_error = 0;
    client_.ListDirectory(path);
    ASSERT_TRUE(WaitForFtp([&] { return log_.last_error == FtpClient::kErrorBadArgument; }));
  }
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }));
  client_.AskCurrentDirectory();  // the session goes on; the server answers 502
  ASSERT_TRUE(WaitForFtp([&] { return log_.last_error == 502; }));
  EXPECT_EQ(server_.ReceivedCommands(), kLogIn + QStringList{"PWD"});
}

// A server that offers MLSD is asked for the two facts the crawl reads; one
// that refuses the request, or offers no MLSD, still lists. One that offers
// UTF8 is asked to name its files in it.
TEST_F(FtpScriptFixture, MachineListingsAreAskedForTypeSizeAndTimeOnly) {
  const struct {
    const char* name;
    const char* script;
    bool offered;
    QStringList commands;
  } cases[] = {
      {"offered",
       R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                       "FEAT": "211-Features:\n MLST type*;size*;modify*;perm*;\n211 End",
                       "OPTS": "200 MLST OPTS type;size;modify;"}})",
       true, {"FEAT", "OPTS MLST type;size;modify;", "PWD"}},
      {"offered, OPTS refused",
       R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                       "FEAT": "211-Features:\n MLST type*;size*;\n211 End",
                       "OPTS": "501 No."}})",
       true, {"FEAT", "OPTS MLST type;size;modify;", "PWD"}},
      {"not offered",
       R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                       "FEAT": "211-Features:\n SIZE\n211 End"}})",
       false, {"FEAT", "PWD"}},
      {"UTF8 and MLSD offered",
       R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                       "FEAT": "211-Features:\n UTF8\n MLST type*;size*;\n211 End",
                       "OPTS": "200 OK."}})",
       true, {"FEAT", "OPTS UTF8 ON", "OPTS MLST type;size;modify;", "PWD"}},
      {"UTF8 offered, OPTS refused",
       R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                       "FEAT": "211-Features:\n SIZE\n UTF8\n211 End",
                       "OPTS": "501 No."}})",
       false, {"FEAT", "OPTS UTF8 ON", "PWD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(server.StartScripted(c.script, &error)) << error.toStdString();
    FtpEngine client;
    client.Connect(FtpTestServer::Host(), server.Port());
    ASSERT_TRUE(WaitForFtp([&] { return client.ProtocolState() == FtpClient::kAuthorization; }));
    client.LogIn("anonymous", "me@example.org");
    ASSERT_TRUE(WaitForFtp([&] { return client.ProtocolState() == FtpClient::kTransaction; }));
    client.AskFeatures();
    ASSERT_TRUE(WaitForFtp([&] { return !client.Busy(); }));
    EXPECT_EQ(client.MachineListingOffered(), c.offered);
    client.AskCurrentDirectory();  // the session is ready for the next command
    ASSERT_TRUE(WaitForFtp([&] { return !client.Busy(); }));
    EXPECT_EQ(server.ReceivedCommands(), kLogIn + c.commands);
  }
}

// CWD and EPSV go out together. A refused CWD is the failure heard, with no
// data event; EPSV's answer to it is read and left, so the next listing pairs
// every reply with its own command.
TEST_F(FtpScriptFixture, ListingInADirectoryAsksForTheDataConnectionAlongWithCwd) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({
    "replies": {"USER": "331 Password.", "PASS": "230 In.",
                "CWD": ["550 No such directory.", "250 Here."],
                "LIST": ["150 Here it comes.", "226 Done."]},
    "data": {"LIST": "-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\r\n"}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  client_.ListDirectoryIn("/gone", false);
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }));
  EXPECT_EQ(log_.last_error, 550);
  EXPECT_TRUE(client_.LastReplyText().startsWith("550")) << client_.LastReplyText().toStdString();
  EXPECT_TRUE(log_.data.empty());

  client_.ListDirectoryIn("/pub", false);
  ASSERT_TRUE(WaitTransferEnd()) << log_.events.join(", ").toStdString();
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }));
  EXPECT_EQ(log_.DataStates().back(), FtpTransferData::kEnded);
  EXPECT_TRUE(log_.listing.contains("12:00 a.txt")) << log_.listing.toStdString();
  EXPECT_EQ(server_.ReceivedCommands(),
            kLogIn + QStringList({"CWD /gone", "EPSV", "CWD /pub", "EPSV", "LIST"}));
}

TEST_F(FtpScriptFixture, CommandWhileBusyIsRefusedWithoutDisturbingTheRunningOne) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                                                "PWD": "257 \"/pub\" is current."}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  client_.AskCurrentDirectory();
  client_.GoToParentDirectory();
  ASSERT_TRUE(WaitForFtp([&] { return log_.Has("directory"); }));
  EXPECT_EQ(log_.last_error, FtpClient::kErrorBusy);
  EXPECT_EQ(client_.LastReplyText(), "257 \"/pub\" is current.");
  EXPECT_EQ(server_.ReceivedCommands(), kLogIn + QStringList{"PWD"});
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// A caller that waits only for the busy flag, as the crawler does, must find
// the command's events delivered once it clears.
TEST_F(FtpScriptFixture, BusyClearsOnlyAfterTheEventsAreDelivered) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                                                "CDUP": "550 Cannot go up.",
                                                "PWD": "257 \"/\" is current."}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  client_.GoToParentDirectory();
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }, 20000, false));
  EXPECT_EQ(log_.last_error, 550);
  client_.AskCurrentDirectory();
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }, 20000, false));
  EXPECT_TRUE(log_.Has("directory"));
  client_.Cancel();
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }, 20000, false));
  EXPECT_EQ(client_.StateText(), "Disconnected");
  EXPECT_EQ(log_.events.mid(log_.events.size() - 2),
            QStringList({"state Disconnected", "protocol Base"}));
  // The server takes one session at a time: once a second one is greeted, the
  // first has ended and its commands are all in the server's log.
  FtpEngine second;
  second.Connect(FtpTestServer::Host(), server_.Port());
  ASSERT_TRUE(WaitForFtp([&] { return second.ProtocolState() == FtpClient::kAuthorization; }));
  EXPECT_EQ(server_.ReceivedCommands(), kLogIn + QStringList({"CDUP", "PWD", "QUIT"}));
}

// A caller that advances on BusyEnded alone, as the crawler does, hears it
// once per command, also after one without an event of its own (an accepted
// CDUP, FEAT), and then finds the client free and the command's events out.
TEST_F(FtpScriptFixture, EveryCommandEndsWithOneBusyEnded) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In.",
                                                "CDUP": "250 Up.", "CWD": "550 No.",
                                                "PWD": "257 \"/\" is current."}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }, 20000, false));
  int ends = 0;
  bool busy_at_an_end = false;
  qsizetype events_at_end = 0;
  QObject::connect(&client_, &FtpClient::BusyEnded, [&] {
    ++ends;
    busy_at_an_end |= client_.Busy();
    events_at_end = log_.events.size();
  });
  const struct {
    const char* command;
    std::function<void()> send;
  } cases[] = {
      {"CDUP accepted", [&] { client_.GoToParentDirectory(); }},
      {"CWD refused", [&] { client_.ChangeDirectory("/x"); }},
      {"PWD", [&] { client_.AskCurrentDirectory(); }},
      {"FEAT", [&] { client_.AskFeatures(); }},
      {"QUIT", [&] { client_.Cancel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ends = 0;
    c.send();
    ASSERT_TRUE(WaitForFtp([&] { return ends > 0; }, 20000, true));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(busy_at_an_end);
    EXPECT_EQ(events_at_end, log_.events.size());  // nothing of the command came after
  }
  EXPECT_EQ(client_.StateText(), "Disconnected");
}

// The crawler's setting (1, false) hands the listing out in pieces; the other
// setting keeps it and hands it out whole with the end event.
TEST_F(FtpScriptFixture, ListingOptionsChooseHowTheTextArrives) {
  ASSERT_NO_FATAL_FAILURE(Start(R"({"replies": {"USER": "331 Password.", "PASS": "230 In."},
                                    "data": {"LIST": "a.txt\nb.txt\n"}})"));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  struct Setting {
    int mode;
    bool to_buffer;
    QString pieces;  // text of the data-arrived events
    QString at_end;  // text of the end event
  };
  const Setting settings[] = {{1, false, "a.txt\nb.txt\n", ""},
                              {0, true, "", "a.txt\nb.txt\n"}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.mode);
    client_.SetNotificationMode(s.mode);
    client_.SetListingToBuffer(s.to_buffer);
    log_.data.clear();
    client_.ListDirectory("/");
    ASSERT_TRUE(WaitForFtp([&] { return !client_.Busy(); }));
    ASSERT_FALSE(log_.data.empty());
    QString pieces;
    for (const FtpTransferData& d : log_.data) {
      if (d.state == FtpTransferData::kDataArrived) pieces += d.GetData();
    }
    EXPECT_EQ(pieces, s.pieces);
    EXPECT_EQ(log_.data.back().state, FtpTransferData::kEnded);
    EXPECT_EQ(log_.data.back().GetData(), s.at_end);
  }
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// Stop in the middle of a long listing, as a stop during a crawl does.
TEST_F(FtpScriptFixture, CancelDuringListingEndsTheSession) {
  QString listing;
  for (int i = 0; i < 100000; ++i) {
    listing += QStringLiteral("-rw-r--r-- 1 ftp ftp 0 Jan 01  2000 file-%1.txt\r\n").arg(i);
  }
  const QJsonObject script{
      {"replies", QJsonObject{{"USER", "331 Password."}, {"PASS", "230 In."}}},
      {"data", QJsonObject{{"LIST", listing}}}};
  ASSERT_NO_FATAL_FAILURE(Start(QJsonDocument(script).toJson()));
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  QObject::connect(&client_, &FtpClient::DataEvent, [&](const FtpTransferData& d) {
    if (d.state == FtpTransferData::kDataArrived) client_.Cancel();
  });
  client_.ListDirectory("/");
  ASSERT_TRUE(WaitForFtp([&] {
    return client_.StateText() == "Disconnected" && !client_.Busy();
  }));
  EXPECT_EQ(log_.data.back().state, FtpTransferData::kFailed);
  EXPECT_FALSE(log_.Has("data 5"));
  EXPECT_LT(log_.listing.size(), listing.size());
  EXPECT_TRUE(log_.Starting("error").isEmpty()) << "a stop is not an error";
}

}  // namespace
}  // namespace kelvane
