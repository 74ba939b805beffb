// An FTP retrieval that did not finish continues where its staged file ends
// (REST, then RETR) when the same address is retrieved into the same folder
// again, and only when the server's size and time still match the record.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

#include "core/run/progress_line.h"
#include "platform/retrieval/retrieval_rig.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/staged_names.h"

namespace kelvane {
namespace {

using testing::EndedItem;
using testing::EveryStagedFileHasItsRecord;
using testing::FileBytes;
using testing::FtpTestServer;
using testing::PatternBytes;
using testing::RetrievalRig;

constexpr qint64 kSize = 16 * 1024 * 1024;

class FtpResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&rig_.status, &StatusModel::StatusChanged,
                     [this](int panel, const QString& text) {
                       if (panel == 1 && text.startsWith("Resumed")) resumed_ << text;
                     });
  }
  QString Dest(const QString& name) const { return rig_.user_settings.destination + name; }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  RetrievalRig rig_;
  QStringList resumed_;  // "Resumed at ..." texts of the status line
};

// Stop, then retrieve again, against servers of different make: the same
// name, byte for byte, continued from where the staged file ended.
TEST_F(FtpResumeTest, StopThenRetrieveAgainContinuesWhereTheStagedFileEnds) {
  QTemporaryDir tree;
  const QByteArray bytes = PatternBytes(kSize);
  Write(tree.filePath("big.bin"), bytes);
  const struct {
    const char* make;
    std::function<bool(FtpTestServer&, const QString&, QString*)> start;
    bool logs_commands;
  } makes[] = {
      {"pyftpdlib",
       [](FtpTestServer& s, const QString& root, QString* e) { return s.StartPyftpdlib(root, e); },
       true},
      {"vsftpd",
       [](FtpTestServer& s, const QString& root, QString* e) { return s.StartVsftpd(root, e); },
       false},
      {"proftpd",
       [](FtpTestServer& s, const QString& root, QString* e) { return s.StartProftpd(root, e); },
       false},
  };
  for (const auto& make : makes) {
    SCOPED_TRACE(make.make);
    resumed_.clear();
    for (const QString& left : rig_.StoredNames()) QFile::remove(Dest(left));
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(make.start(server, tree.path(), &error)) << error.toStdString();
    const QString address = QStringLiteral("ftp://127.0.0.1:%1/big.bin").arg(server.Port());
    const qint64 staged = rig_.RetrieveAndStop(address, "big.bin");
    ASSERT_GT(staged, 0);
    ASSERT_LT(staged, kSize);

    const EndedItem resumed = rig_.RetrieveOne(address);
    ASSERT_EQ(resumed.outcome, Outcome::Done) << resumed.reason.toStdString();
    EXPECT_EQ(resumed.name, "big.bin");
    EXPECT_EQ(rig_.StoredNames(), QStringList{"big.bin"});  // no part, no record, no copy
    EXPECT_TRUE(FileBytes(Dest("big.bin")) == bytes);
    EXPECT_EQ(resumed_, QStringList{"Resumed at " + ByteCountText(staged)});
    if (make.logs_commands)
      EXPECT_TRUE(server.ReceivedCommands().contains(QStringLiteral("REST %1").arg(staged)));
  }
}

// What the server says of the file, and whether it takes REST, decide between
// continuing the staged file and starting it over; never a wrong file.
TEST_F(FtpResumeTest, TheServersAnswersDecideBetweenContinuingAndStartingOver) {
  // 4000 bytes, each a character the script can carry.
  const QByteArray data = PatternBytes(2000).toHex();
  const QByteArray kTime = "20261207100000";
  const struct {
    const char* label;
    const char* rest_reply;  // nullptr: not scripted, "502"
    QByteArray part;         // the staged file left earlier
    QByteArray record;       // "%1": the address; empty: none
    bool rest_sent;
    bool resumed;
  } cases[] = {
      {"REST taken", "350 Restarting at 2000.", data.left(2000),
       "kelvane-staged-record 1\naddress %1\nlast-modified " + kTime + "\nlength 4000\n", true,
       true},
      {"REST refused", nullptr, QByteArray(2000, 'y'),
       "kelvane-staged-record 1\naddress %1\nlast-modified " + kTime + "\nlength 4000\n", true,
       false},
      {"size changed", "350 Restarting at 2000.", QByteArray(2000, 'y'),
       "kelvane-staged-record 1\naddress %1\nlast-modified " + kTime + "\nlength 3000\n", false,
       false},
      {"time changed", "350 Restarting at 2000.", QByteArray(2000, 'y'),
       "kelvane-staged-record 1\naddress %1\nlast-modified 20251207100000\nlength 4000\n", false,
       false},
      {"nothing to compare", "350 Restarting at 2000.", QByteArray(2000, 'y'),
       "kelvane-staged-record 1\naddress %1\n", false, false},
      {"no record", "350 Restarting at 2000.", QByteArray(2000, 'y'), "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    resumed_.clear();
    for (const QString& left : rig_.StoredNames()) QFile::remove(Dest(left));
    QByteArray script = R"({
      "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                  "FEAT": "211-Features:\n MDTM\n SIZE\n211 End",
                  "MDTM": "213 20261207100000", "SIZE": "213 4000")";
    if (c.rest_reply != nullptr) script += QByteArray(R"(, "REST": ")") + c.rest_reply + '"';
    script += R"(}, "data": {"RETR": ")" + data + R"("}})";
    FtpTestServer server;
    QString error;
    ASSERT_TRUE(server.StartScripted(script, &error)) << error.toStdString();
    const QString address = QStringLiteral("ftp://u:p@127.0.0.1:%1/a.bin").arg(server.Port());
    Write(Dest("a.bin.part"), c.part);
    QByteArray record = c.record;
    record.replace("%1", QStringLiteral("ftp://u@127.0.0.1:%1/a.bin").arg(server.Port()).toUtf8());
    if (!record.isEmpty()) Write(Dest("a.bin.part.meta"), record);

    const EndedItem ended = rig_.RetrieveOne(address);
    ASSERT_EQ(ended.outcome, Outcome::Done) << ended.reason.toStdString();
    EXPECT_EQ(ended.name, "a.bin");
    EXPECT_EQ(FileBytes(Dest("a.bin")), data);
    const QStringList commands = server.ReceivedCommands();
    EXPECT_EQ(commands.contains("REST 2000"), c.rest_sent) << commands.join(" | ").toStdString();
    EXPECT_TRUE(commands.contains("RETR /a.bin"));
    EXPECT_EQ(resumed_.size(), c.resumed ? 1 : 0) << resumed_.join(" | ").toStdString();
    // A staged file that was never trusted is left as it was, beside the new file.
    if (record.isEmpty()) EXPECT_EQ(FileBytes(Dest("a.bin.part")), c.part);
    EXPECT_TRUE(EveryStagedFileHasItsRecord(rig_.dest.path()) || record.isEmpty());
  }
}

// A data connection cut halfway: the item is tried again at once and asks
// for the rest only.
TEST_F(FtpResumeTest, ACutTransferIsContinuedByTheNextTry) {
  const QByteArray data = PatternBytes(2000).toHex();
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartScripted(R"({
    "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                "FEAT": "211-Features:\n MDTM\n SIZE\n211 End",
                "MDTM": "213 20261207100000", "SIZE": "213 4000", "REST": "350 Restarting.",
                "RETR": ["150 Opening.", "226 Done."]},
    "data": {"RETR": ")" + data + R"("}, "close_mid_data": 1})",
                                   &error))
      << error.toStdString();
  const EndedItem ended =
      rig_.RetrieveOne(QStringLiteral("ftp://u:p@127.0.0.1:%1/a.bin").arg(server.Port()));
  ASSERT_EQ(ended.outcome, Outcome::Done) << ended.reason.toStdString();
  EXPECT_EQ(rig_.StoredNames(), QStringList{"a.bin"});
  EXPECT_EQ(FileBytes(Dest("a.bin")), data);
  const QStringList commands = server.ReceivedCommands();
  EXPECT_EQ(commands.filter(QRegularExpression("^RETR ")).size(), 2);
  EXPECT_TRUE(commands.contains("REST 2000")) << commands.join(" | ").toStdString();
  EXPECT_EQ(resumed_, QStringList{"Resumed at " + ByteCountText(2000)});
}

}  // namespace
}  // namespace kelvane
