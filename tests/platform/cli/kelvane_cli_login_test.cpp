// kelvane-cli and web servers that want a login: ~/.netrc, with the same rule
// as for FTP (not used when others may read it), else the failure.
#include <QDir>
#include <QFile>

#include "platform/cli/cli_fixture.h"
#include "support/http_test_server.h"

namespace kelvane::testing {
namespace {

class KelvaneCliLoginTest : public KelvaneCliTest {
 protected:
  // kelvane-cli with HOME at `home` (its ~/.netrc), standard input and error
  // no terminal: nobody can be asked.
  CliResult RunWithHome(const QStringList& arguments, const QString& home) {
    QProcess process;
    QProcessEnvironment env = CliEnvironment(config_.path(), home_.path());
    env.insert("HOME", home);
    process.setProcessEnvironment(env);
    process.start(CliBinary(), arguments);
    CliResult result;
    if (process.waitForStarted() && process.waitForFinished(60000) &&
        process.exitStatus() == QProcess::NormalExit) {
      result.exit_code = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
  }
};

TEST_F(KelvaneCliLoginTest, AWebLoginComesFromNetrcUnlessOthersMayReadIt) {
  HttpTestServer http;
  QString error;
  ASSERT_TRUE(http.Start(&error)) << error.toStdString();
  const QString server = http.Url("/").authority();
  const QString netrc = work_.filePath(".netrc");
  QFile file(netrc);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("machine 127.0.0.1 login alice password s3cret\n");
  file.close();
  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

  for (const QString route : {"/basic/", "/digest/SHA-256/"}) {
    const CliResult got = RunWithHome(
        {"get", http.Url(route + "a.bin").toString(), "--dest", dest_.path()}, work_.path());
    EXPECT_EQ(got.exit_code, 0) << got.err.toStdString();
    QFile stored(dest_.filePath("a.bin"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "granted a.bin");
    stored.remove();
    EXPECT_FALSE((got.out + got.err).contains("s3cret"));
  }

  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
  const CliResult readable = RunWithHome(
      {"get", http.Url("/basic/b.bin").toString(), "--dest", dest_.path()}, work_.path());
  EXPECT_NE(readable.exit_code, 0);
  EXPECT_TRUE(readable.err.contains("password needed for " + server + " (" + netrc +
                                    " is readable by others and was not used)"))
      << readable.err.toStdString();
  EXPECT_FALSE((readable.out + readable.err).contains("s3cret"));

  QFile::remove(netrc);
  const CliResult none = RunWithHome(
      {"get", http.Url("/digest/MD5/c.bin").toString(), "--dest", dest_.path()}, work_.path());
  EXPECT_NE(none.exit_code, 0);
  EXPECT_TRUE(none.err.contains("password needed for " + server)) << none.err.toStdString();
  EXPECT_TRUE(QDir(dest_.path()).isEmpty());
}

}  // namespace
}  // namespace kelvane::testing
