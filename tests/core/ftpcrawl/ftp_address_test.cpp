#include <QString>
#include <gtest/gtest.h>

#include "core/ftpcrawl/ftp_address.h"

namespace kelvane {
namespace {

constexpr const char* kEmail = "me@example.org";

struct Case {
  const char* address;
  const char* host;
  int port;
  const char* user;
  const char* password;
  const char* path;
  const char* file;
};

void ExpectParts(const Case& c) {
  const FtpAddress parts = ParseFtpAddress(QString::fromUtf8(c.address), QString::fromUtf8(kEmail));
  EXPECT_EQ(parts.host.toStdString(), c.host) << c.address;
  EXPECT_EQ(parts.port, c.port) << c.address;
  EXPECT_EQ(parts.user.toStdString(), c.user) << c.address;
  EXPECT_EQ(parts.password.toStdString(), c.password) << c.address;
  EXPECT_EQ(parts.path.toStdString(), c.path) << c.address;
  EXPECT_EQ(parts.file.toStdString(), c.file) << c.address;
}

TEST(FtpAddress, AddressesWithoutLogin) {
  const Case cases[] = {
      {"ftp://host", "host", -1, "anonymous", kEmail, "/", "host"},
      {"ftp://host/pub/docs/readme.txt", "host", -1, "anonymous", kEmail, "/pub/docs/", "readme.txt"},
      {"ftp://host/pub/", "host", -1, "anonymous", kEmail, "/pub/", ""},
      {"ftp://host:2121/pub/a.zip", "host", 2121, "anonymous", kEmail, "/pub/", "a.zip"},
      {"ftp://host//x", "host", -1, "anonymous", kEmail, "/", "x"},
      {"ftp://host/file.txt", "host", -1, "anonymous", kEmail, "/", "file.txt"},
      {"FTP://Host.Example/A/b.TXT", "Host.Example", -1, "anonymous", kEmail, "/A/", "b.TXT"},
      {"ftp://host\\pub", "host", -1, "anonymous", kEmail, "/", "host\\pub"},
      {"host.example/a", "xample", -1, "anonymous", kEmail, "/", "a"},  // six characters go
  };
  for (const Case& c : cases) ExpectParts(c);
}

TEST(FtpAddress, LoginsKeepTheirLetterCase) {
  const Case cases[] = {
      {"ftp://Joe:SeCret@host:2121/x/y.txt", "host", 2121, "Joe", "SeCret", "/x/", "y.txt"},
      {"ftp://Joe@host/x/y.txt", "host", -1, "anonymous", "Joe", "/x/", "y.txt"},
      {"ftp://@host/x", "host", -1, "anonymous", "", "/", "x"},
      {"ftp://Müßig:PaßWORT@host/x", "host", -1, "Müßig", "PaßWORT", "/", "x"},
      {"ftp://u:a:b@host/x", "host", -1, "u", "a:b", "/", "x"},
      // A "/" in the password starts the path: host and path come out wrong.
      {"ftp://u:pa/ss@host/x", "u", -1, "u", "pa/ss", "/ss@host/", "x"},
  };
  for (const Case& c : cases) ExpectParts(c);
}

TEST(FtpAddress, PortsAfterTheHost) {
  const Case cases[] = {
      {"ftp://u:p@host:21ab/x", "host", 21, "u", "p", "/", "x"},
      {"ftp://u:p@host: 2121/x", "host", 2121, "u", "p", "/", "x"},
      {"ftp://u:p@host:2121.6/x", "host", 2122, "u", "p", "/", "x"},
      {"ftp://u:p@host:40000/x", "host", 40000, "u", "p", "/", "x"},
      {"ftp://host:65535", "host", 65535, "anonymous", kEmail, "/", "host:65535"},
      {"ftp://u:p@host:70000/x", "host", -1, "u", "p", "/", "x"},
      {"ftp://u:p@host:/x", "host", -1, "u", "p", "/", "x"},      // empty: the default port
      {"ftp://u:p@host:abc/x", "host", -1, "u", "p", "/", "x"},
      {"ftp://host:0/x", "host", -1, "anonymous", kEmail, "/", "x"},
      {"ftp://host:-5/x", "host", -1, "anonymous", kEmail, "/", "x"},
  };
  for (const Case& c : cases) ExpectParts(c);
}

TEST(FtpAddress, LoginPartResetsUserAndPortButKeepsTheDefaultPassword) {
  int port = 5;
  QString user = QStringLiteral("someone");
  QString password = QStringLiteral("Default@Example.org");
  GetLoginPart(QStringLiteral("ftp://host/x"), &port, &user, &password);
  EXPECT_EQ(port, -1);
  EXPECT_EQ(user, u"anonymous");
  EXPECT_EQ(password, u"Default@Example.org");
}

}  // namespace
}  // namespace kelvane
