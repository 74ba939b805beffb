#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <optional>

namespace kelvane {

// One challenge of a 401's WWW-Authenticate headers that this program can answer.
struct AuthChallenge {
  enum class Scheme { Basic, Digest };
  enum class Algorithm { Md5, Sha256 };
  Scheme scheme = Scheme::Basic;
  QString realm;
  // Digest only.
  Algorithm algorithm = Algorithm::Md5;
  QByteArray nonce;
  QByteArray opaque;
  bool qop_auth = false;  // the server offers qop "auth"
  bool stale = false;     // the nonce was stale, the credentials were good
};

// The strongest challenge this program answers among the values of a
// response's WWW-Authenticate headers (each may hold several challenges):
// Digest with SHA-256, then Digest with MD5, then Basic. nullopt when none
// can be answered (an unknown scheme or algorithm, a Digest without a nonce,
// qop offered without "auth").
std::optional<AuthChallenge> StrongestChallenge(const QByteArrayList& values);

// The Authorization value for Basic: "Basic " and base64 of "user:password" in UTF-8.
QByteArray BasicAuthorization(const QString& user, const QString& password);

// What one Digest answer is made of besides the challenge and the login.
struct DigestRequest {
  QByteArray method;  // "GET"
  QByteArray uri;     // the request target as sent
  quint32 count = 1;  // nc, for qop "auth"
  QByteArray cnonce;  // for qop "auth"
};

// The Authorization value answering a Digest `challenge`.
QByteArray DigestAuthorization(const AuthChallenge& challenge, const QString& user,
                               const QString& password, const DigestRequest& request);

// A fresh client nonce: 16 random bytes as hex.
QByteArray NewClientNonce();

}  // namespace kelvane
