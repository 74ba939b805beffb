#include <QString>
#include <gtest/gtest.h>

#include "core/address/ftp_address.h"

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

// ftps:// is TLS from the first byte on port 990 unless the address names
// one; ftpes:// requires TLS on port 21; ftp:// leaves it to the setting.
TEST(FtpAddress, SchemeSaysHowTheSessionIsSecured) {
  const struct {
    const char* address;
    const char* host;
    int port_to_use;
    FtpEncryption with_when_offered;
    const char* scheme;
  } cases[] = {
      {"ftp://host/a", "host", 21, FtpEncryption::kWhenOffered, "ftp://"},
      {"ftps://host/a", "host", 990, FtpEncryption::kImplicit, "ftps://"},
      {"FTPS://u:p@host:2990/a", "host", 2990, FtpEncryption::kImplicit, "ftps://"},
      {"ftpes://host/pub/a", "host", 21, FtpEncryption::kRequired, "ftpes://"},
      {"FtpEs://[::1]:2121/a", "::1", 2121, FtpEncryption::kRequired, "ftpes://"},
  };
  for (const auto& c : cases) {
    const FtpAddress parts = ParseFtpAddress(QString::fromUtf8(c.address), kEmail);
    EXPECT_EQ(parts.host.toStdString(), c.host) << c.address;
    EXPECT_EQ(parts.PortToUse(), c.port_to_use) << c.address;
    EXPECT_EQ(parts.EncryptionToUse(FtpEncryption::kWhenOffered), c.with_when_offered) << c.address;
    EXPECT_EQ(parts.Scheme().toStdString(), c.scheme) << c.address;
  }
  EXPECT_EQ(ParseFtpAddress("ftpes://host/x", kEmail).path.toStdString(), "/");
  EXPECT_EQ(ParseFtpAddress("ftps://host/d/x", kEmail).path.toStdString(), "/d/");
}

TEST(FtpAddress, LoginsKeepTheirLetterCase) {
  const Case cases[] = {
      {"ftp://Joe:SeCret@host:2121/x/y.txt", "host", 2121, "Joe", "SeCret", "/x/", "y.txt"},
      // A login without a password names the user; the password is found elsewhere.
      {"ftp://Joe@host/x/y.txt", "host", -1, "Joe", kEmail, "/x/", "y.txt"},
      {"ftp://@host/x", "host", -1, "anonymous", kEmail, "/", "x"},
      {"ftp://Müßig:PaßWORT@host/x", "host", -1, "Müßig", "PaßWORT", "/", "x"},
      {"ftp://u:a:b@host/x", "host", -1, "u", "a:b", "/", "x"},
      // A "/" ends the authority: what follows is path, "@" and all.
      {"ftp://u:pa/ss@host/x", "u", -1, "anonymous", kEmail, "/ss@host/", "x"},
      {"ftp://u:p@ss@host/x", "host", -1, "u", "p@ss", "/", "x"},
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

TEST(FtpAddress, AnAtSignInThePathIsPartOfAName) {
  const Case cases[] = {
      {"ftp://127.0.0.1:21121/at@sign.gif", "127.0.0.1", 21121, "anonymous", kEmail, "/",
       "at@sign.gif"},
      {"ftp://host/a@b/c@d.zip", "host", -1, "anonymous", kEmail, "/a@b/", "c@d.zip"},
      {"ftp://u:p@host:2121/me@there/x", "host", 2121, "u", "p", "/me@there/", "x"},
  };
  for (const Case& c : cases) ExpectParts(c);
}

TEST(FtpAddress, BracketsHoldAnIpv6Host) {
  const Case cases[] = {
      {"ftp://[::1]:21129/", "::1", 21129, "anonymous", kEmail, "/", ""},
      {"ftp://[::1]/pub/a.zip", "::1", -1, "anonymous", kEmail, "/pub/", "a.zip"},
      {"ftp://u:p@[fe80::1]:2121/a", "fe80::1", 2121, "u", "p", "/", "a"},
      {"ftp://[::1/a", "", -1, "anonymous", kEmail, "/", "a"},  // unclosed: no host
  };
  for (const Case& c : cases) ExpectParts(c);
}

TEST(FtpAddress, OnlyAnEmptyOrMalformedHostIsUnusable) {
  for (const char* host : {"intra", "a", "127.0.0.1", "::1", "ftp.example.org"}) {
    EXPECT_TRUE(IsUsableHost(QString::fromUtf8(host))) << host;
  }
  for (const char* host : {"", "a b", "[::1", "u@h", "h\\x"}) {
    EXPECT_FALSE(IsUsableHost(QString::fromUtf8(host))) << host;
  }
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
