/*
 * Checks how a password is found, in two places. NetrcPassword reads a netrc file: it picks the
 * machine entry matching host and login, else the default entry, and refuses a file that others
 * can read, giving a problem text instead. FtpCredentials looks in three places in turn, each
 * keyed by user, host and port. It tries passwords remembered in memory, then the netrc file, then
 * an asker callback whose answer it keeps for later requests.
 */
#include "core/address/netrc.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/address/ftp_credentials.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

class NetrcTest : public ::testing::Test {
 protected:
  // The permissions are set after writing. The default of owner read/write only is one the reader
  // accepts.
  QString Write(const QByteArray& text, QFile::Permissions permissions = QFile::ReadOwner |
                                                                         QFile::WriteOwner) {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    file.setPermissions(permissions);
    return path_;
  }

  QTemporaryDir dir_;
  QString path_ = dir_.filePath(".netrc");
};

TEST_F(NetrcTest, MachineEntryWithTheLoginElseTheDefault) {
  // Host names match in any letter case, and the login then picks between the two entries for
  // files.example. The "macdef" body up to the blank line is a macro, not an entry, so
  // "fromamacro" is never given. The default entry serves logins with no machine match.
  Write("# a comment line\n"
        "machine other.example login u password wrong\n"
        "machine Files.Example\n  login u\n  password s3cret\n"
        "machine files.example login v password vee\n"
        "macdef init\nlogin u password fromamacro\n\n"
        "default login u password fallback\n");
  const struct {
    const char* user;
    const char* host;
    std::optional<QString> password;
  } cases[] = {
      {"u", "files.example", QStringLiteral("s3cret")},  // host names ignore letter case
      {"v", "files.example", QStringLiteral("vee")},
      {"u", "elsewhere", QStringLiteral("fallback")},
      {"w", "files.example", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + "@" + c.host);
    const NetrcAnswer answer = NetrcPassword(path_, c.user, c.host);
    EXPECT_EQ(answer.password, c.password);
    EXPECT_TRUE(answer.problem.isEmpty());
  }
}

TEST_F(NetrcTest, FileReadableByOthersIsNotUsed) {
  Write("machine h login u password p\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  const NetrcAnswer answer = NetrcPassword(path_, "u", "h");
  EXPECT_FALSE(answer.password);
  EXPECT_TRUE(answer.problem.contains("readable by others"));

  FtpCredentials credentials;
  credentials.SetNetrcPath(path_);
  QString problem;
  EXPECT_FALSE(credentials.FindPassword("u", "h", 21, &problem));
  EXPECT_TRUE(problem.startsWith("password needed for u@h (")) << problem.toStdString();
}

TEST_F(NetrcTest, CredentialsTryMemoryThenNetrcThenTheUser) {
  Write("machine h login u password fromfile\n");
  FtpCredentials credentials;
  credentials.SetNetrcPath(path_);
  QStringList asked;
  credentials.SetAsker([&](const QString& who) -> std::optional<QString> {
    asked << who;
    return QStringLiteral("typed");
  });
  QString problem;
  // The remembered password is for port 2121 only, so the port-21 request falls through to the
  // file. Login x has no entry in the file, so the asker is called. Its answer is kept, and the
  // second request does not ask again.
  credentials.Remember("u", "h", 2121, "remembered");
  EXPECT_EQ(credentials.FindPassword("u", "h", 2121, &problem), "remembered");
  EXPECT_EQ(credentials.FindPassword("u", "h", 21, &problem), "fromfile");
  EXPECT_EQ(credentials.FindPassword("x", "h", 21, &problem), "typed");
  EXPECT_EQ(credentials.FindPassword("x", "h", 21, &problem), "typed");  // asked once
  EXPECT_EQ(asked, QStringList({"x@h"}));

  // With an empty asker, no password is found, and the problem text has no parenthesized reason
  // because the file gave none.
  credentials.SetAsker({});
  EXPECT_FALSE(credentials.FindPassword("y", "h", 21, &problem));
  EXPECT_EQ(problem, "password needed for y@h");
}

}  // namespace
}  // namespace kelvane
