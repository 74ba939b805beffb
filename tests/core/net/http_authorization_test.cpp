// Basic and Digest answers, checked against the examples of their RFCs.
#include <gtest/gtest.h>

#include "core/net/http_authorization.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using Scheme = AuthChallenge::Scheme;
using Algorithm = AuthChallenge::Algorithm;

TEST(HttpAuthorization, BasicIsBase64OfTheUtf8Login) {
  EXPECT_EQ(BasicAuthorization("Aladdin", "open sesame"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(BasicAuthorization("test", "123\u00a3"), "Basic dGVzdDoxMjPCow==");
}

// The client nonce is fixed here, unlike a live answer, because it goes into the hashed response.
// With a fixed nonce each expected header can be compared byte for byte.
constexpr char kRfcNonce[] = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
constexpr char kRfcOpaque[] = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";
constexpr char kRfcCnonce[] = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";

// The algorithm is left as a %1 marker that each case swaps in on its own copy, since
// QByteArray::replace changes the array it is called on. The challenge offers both auth and
// auth-int, yet every expected answer says qop=auth, so auth is the one chosen when both are
// offered.
TEST(HttpAuthorization, DigestAnswersTheRfcExamples) {
  const QByteArray challenge_text =
      QByteArray("Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=%1, "
                 "nonce=\"") + kRfcNonce + "\", opaque=\"" + kRfcOpaque + "\"";
  // The expected value is compared whole, so the order of the fields in the answer is part of what
  // is checked: username, realm, uri, algorithm, nonce, nc, cnonce, qop, response, opaque.
  const struct {
    QByteArray challenge;
    QByteArray cnonce;
    QString realm;
    QString password;
    QByteArray expected;
  } cases[] = {
      // RFC 7616, MD5 and SHA-256.
      {QByteArray(challenge_text).replace("%1", "MD5"), kRfcCnonce, "http-auth@example.org",
       "Circle of Life",
       QByteArray("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                  "uri=\"/dir/index.html\", algorithm=MD5, nonce=\"") + kRfcNonce +
           "\", nc=00000001, cnonce=\"" + kRfcCnonce +
           "\", qop=auth, response=\"8ca523f5e9506fed4657c9700eebdbec\", opaque=\"" + kRfcOpaque +
           "\""},
      {QByteArray(challenge_text).replace("%1", "SHA-256"), kRfcCnonce, "http-auth@example.org",
       "Circle of Life",
       QByteArray("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                  "uri=\"/dir/index.html\", algorithm=SHA-256, nonce=\"") + kRfcNonce +
           "\", nc=00000001, cnonce=\"" + kRfcCnonce +
           "\", qop=auth, response=\"753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1\", "
           "opaque=\"" + kRfcOpaque + "\""},
      // RFC 2617's, without an algorithm named (MD5).
      {"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
       "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"",
       "0a4f113b", "testrealm@host.com", "Circle Of Life",
       "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", uri=\"/dir/index.html\", "
       "algorithm=MD5, nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", nc=00000001, "
       "cnonce=\"0a4f113b\", qop=auth, response=\"6629fae49393a05397450978507c4ef1\", "
       "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""},
  };
  // In the third case the challenge names no algorithm, yet the answer carries algorithm=MD5, so
  // MD5 is both the default and stated outright. The count 1 given in DigestRequest comes out as
  // nc=00000001.
  for (const auto& c : cases) {
    const std::optional<AuthChallenge> challenge = StrongestChallenge({c.challenge});
    ASSERT_TRUE(challenge) << c.challenge.toStdString();
    EXPECT_EQ(challenge->realm, c.realm);
    EXPECT_TRUE(challenge->qop_auth);
    EXPECT_EQ(DigestAuthorization(*challenge, "Mufasa", c.password,
                                  DigestRequest{"GET", "/dir/index.html", 1, c.cnonce}),
              c.expected);
  }
}

// The cases show the preferences. Digest is preferred over Basic, and a SHA-256 Digest over an MD5
// one, even across separate header values. Scheme and parameter names are read in any letter case,
// and values may be unquoted. A Digest that is MD5-sess, offers only auth-int or lacks a nonce is
// passed over, and the test expects none when nothing else is offered.
TEST(HttpAuthorization, TheStrongestChallengeThatCanBeAnsweredIsTaken) {
  const struct {
    QByteArrayList values;
    std::optional<Scheme> scheme;  // nullopt: none can be answered
    Algorithm algorithm;
    QString realm;
    bool stale;
  } cases[] = {
      {{"Basic realm=\"files\""}, Scheme::Basic, Algorithm::Md5, "files", false},
      {{"basic REALM=files"}, Scheme::Basic, Algorithm::Md5, "files", false},
      // Several challenges in one value and in several headers.
      {{"Basic realm=\"b\", Digest realm=\"d\", nonce=\"n\", algorithm=MD5"},
       Scheme::Digest, Algorithm::Md5, "d", false},
      {{"Digest realm=\"m\", nonce=\"n\"", "Digest realm=\"s\", nonce=\"n\", algorithm=SHA-256",
        "Basic realm=\"b\""},
       Scheme::Digest, Algorithm::Sha256, "s", false},
      {{"Digest realm=\"d\", nonce=\"n2\", stale=TRUE, qop=\"auth\""},
       Scheme::Digest, Algorithm::Md5, "d", true},
      {{"Digest realm=\"quo\\\"ted\", nonce=\"n\""}, Scheme::Digest, Algorithm::Md5, "quo\"ted",
       false},
      // Answerable by none of them: the Basic beside them is taken.
      {{"Digest realm=\"x\", nonce=\"n\", algorithm=MD5-sess", "Basic realm=\"b\""},
       Scheme::Basic, Algorithm::Md5, "b", false},
      {{"Digest realm=\"x\", nonce=\"n\", qop=\"auth-int\""}, std::nullopt, Algorithm::Md5, "",
       false},
      {{"Digest realm=\"x\""}, std::nullopt, Algorithm::Md5, "", false},
      {{"Negotiate abc==", "NTLM"}, std::nullopt, Algorithm::Md5, "", false},
      {{"", ",,,", "=\"", "Digest realm=\"unterminated"}, std::nullopt, Algorithm::Md5, "", false},
  };
  for (const auto& c : cases) {
    const std::optional<AuthChallenge> challenge = StrongestChallenge(c.values);
    const std::string what = c.values.join(" | ").toStdString();
    // Presence is asserted first, so *c.scheme is only read for rows that expect a challenge.
    ASSERT_EQ(challenge.has_value(), c.scheme.has_value()) << what;
    if (!challenge) continue;
    EXPECT_EQ(challenge->scheme, *c.scheme) << what;
    EXPECT_EQ(challenge->realm, c.realm) << what;
    EXPECT_EQ(challenge->stale, c.stale) << what;
    // The algorithm is compared only for Digest, because the Md5 in the Basic rows fills the field
    // and means nothing.
    if (challenge->scheme == Scheme::Digest) EXPECT_EQ(challenge->algorithm, c.algorithm) << what;
  }
}

// The challenge is built by hand with only the scheme, realm and nonce set, instead of being
// parsed. That gives the answer form without qop.
TEST(HttpAuthorization, DigestWithoutQopAndWithQuotesInTheLogin) {
  AuthChallenge challenge;
  challenge.scheme = Scheme::Digest;
  challenge.realm = "r";
  challenge.nonce = "abc";
  // A count of 7 and cnonce "c" are passed in but must not appear in the answer. The quote in the
  // username is escaped with a backslash inside the quoted header value, and the uri keeps its
  // query string.
  const QByteArray value =
      DigestAuthorization(challenge, "a\"b", "pw", DigestRequest{"GET", "/x?y=1", 7, "c"});
  // response = MD5(MD5("a\"b:r:pw") ":abc:" MD5("GET:/x?y=1")), no nc or cnonce.
  EXPECT_TRUE(value.startsWith("Digest username=\"a\\\"b\", realm=\"r\", uri=\"/x?y=1\""));
  EXPECT_TRUE(value.contains("response=\"c5e718cf1cf0452b4b0d31607149532e\""));
  EXPECT_FALSE(value.contains("nc="));
  // No opaque was set on the challenge, so none is sent back.
  EXPECT_FALSE(value.contains("opaque"));
  // Two client nonces must differ, and each is 32 characters long.
  EXPECT_NE(NewClientNonce(), NewClientNonce());
  EXPECT_EQ(NewClientNonce().size(), 32);
}

}  // namespace
}  // namespace kelvane
