/*
 * Reads WWW-Authenticate values into challenges, keeps the strongest one the program can answer,
 * and builds Basic and Digest Authorization values. ChallengeReader splits a header value into
 * schemes with lower-cased parameters, Understood turns each into an AuthChallenge or rejects it,
 * and Strength ranks what is left; DigestAuthorization then needs the chosen challenge and a
 * DigestRequest, whose cnonce can come from NewClientNonce.
 */
#include "core/net/http_authorization.h"

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

namespace kelvane {
namespace {

// Visible ASCII except the separators the reader acts on, so a token stops at a space, comma, '=',
// quote or semicolon.
bool IsTokenCharacter(char c) {
  return c > ' ' && c < 0x7f && c != ',' && c != '=' && c != '"' && c != ';';
}

// One challenge as read: its scheme and its parameters, names in lower case.
struct RawChallenge {
  QByteArray scheme;
  QList<QPair<QByteArray, QByteArray>> parameters;

  // The first parameter of that name; an absent parameter and an empty one both give an empty
  // array.
  QByteArray Value(const QByteArray& name) const {
    for (const auto& [key, value] : parameters)
      if (key == name) return value;
    return {};
  }
};

// Reads the challenges of one header value:
//   challenge = scheme [ 1*SP ( token68 / #auth-param ) ], challenges apart by ",".
class ChallengeReader {
 public:
  explicit ChallengeReader(const QByteArray& text) : text_(text) {}

  // A word followed by '=' becomes a parameter of the latest challenge, and any other word starts
  // a new challenge: `Digest realm="a", nonce="n", Basic realm="b"` gives a Digest with realm and
  // nonce, then a Basic with its realm, because after "Basic" comes 'r', not '='.
  QList<RawChallenge> ReadAll() {
    QList<RawChallenge> challenges;
    while (true) {
      SkipSeparators();
      if (AtEnd()) break;
      const QByteArray word = Token();
      if (word.isEmpty()) {
        ++at_;  // a character that begins nothing
        continue;
      }
      SkipSpaces();
      if (!AtEnd() && text_[at_] == '=' && !challenges.isEmpty()) {
        ++at_;
        challenges.last().parameters.append({word.toLower(), Value()});
      } else {
        challenges.append(RawChallenge{word.toLower(), {}});
      }
    }
    return challenges;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  void SkipSpaces() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  void SkipSeparators() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == ',')) ++at_;
  }
  QByteArray Token() {
    const qsizetype from = at_;
    while (!AtEnd() && IsTokenCharacter(text_[at_])) ++at_;
    return text_.mid(from, at_ - from);
  }
  // A quoted value ends at its closing quote, or at the end of the text if none comes, and a
  // backslash takes the next character as it is; an unquoted value is a token.
  QByteArray Value() {
    SkipSpaces();
    if (AtEnd() || text_[at_] != '"') {
      QByteArray token = Token();
      while (!AtEnd() && text_[at_] == '=') token += text_[at_++];  // token68 padding
      return token;
    }
    QByteArray value;
    for (++at_; !AtEnd(); ++at_) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        break;
      }
      if (c == '\\' && at_ + 1 < text_.size()) c = text_[++at_];
      value += c;
    }
    return value;
  }

  const QByteArray& text_;
  qsizetype at_ = 0;
};

std::optional<AuthChallenge> Understood(const RawChallenge& raw) {
  AuthChallenge challenge;
  challenge.realm = QString::fromUtf8(raw.Value("realm"));
  // Basic needs only the realm; the scheme field keeps its default of Basic.
  if (raw.scheme == "basic") return challenge;
  if (raw.scheme != "digest") return std::nullopt;
  challenge.scheme = AuthChallenge::Scheme::Digest;
  const QByteArray algorithm = raw.Value("algorithm").toLower();
  // A Digest challenge that names no algorithm is taken as MD5.
  if (algorithm.isEmpty() || algorithm == "md5") {
    challenge.algorithm = AuthChallenge::Algorithm::Md5;
  } else if (algorithm == "sha-256") {
    challenge.algorithm = AuthChallenge::Algorithm::Sha256;
  } else {
    return std::nullopt;  // the -sess variants and others
  }
  challenge.nonce = raw.Value("nonce");
  challenge.opaque = raw.Value("opaque");
  challenge.stale = raw.Value("stale").toLower() == "true";
  const QByteArray qop = raw.Value("qop");
  // With qop offered, "auth" must be among the comma-separated choices; with none offered, the
  // answer leaves out nc and cnonce.
  if (!qop.isEmpty()) {
    for (const QByteArray& offered : qop.split(','))
      if (offered.trimmed().toLower() == "auth") challenge.qop_auth = true;
    if (!challenge.qop_auth) return std::nullopt;  // auth-int alone
  }
  if (challenge.nonce.isEmpty()) return std::nullopt;
  return challenge;
}

// Basic ranks 0, Digest MD5 1, Digest SHA-256 2.
int Strength(const AuthChallenge& challenge) {
  if (challenge.scheme == AuthChallenge::Scheme::Basic) return 0;
  return challenge.algorithm == AuthChallenge::Algorithm::Sha256 ? 2 : 1;
}

QByteArray Quoted(const QByteArray& value) {
  QByteArray quoted = value;
  // Backslashes are escaped first, so the backslashes put before quotes are not doubled.
  quoted.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + quoted + '"';
}

}  // namespace

std::optional<AuthChallenge> StrongestChallenge(const QByteArrayList& values) {
  std::optional<AuthChallenge> strongest;
  for (const QByteArray& value : values) {
    for (const RawChallenge& raw : ChallengeReader(value).ReadAll()) {
      const std::optional<AuthChallenge> challenge = Understood(raw);
      // Only a strictly stronger challenge replaces the kept one, so among equals the first read
      // wins.
      if (challenge && (!strongest || Strength(*challenge) > Strength(*strongest)))
        strongest = challenge;
    }
  }
  return strongest;
}

QByteArray BasicAuthorization(const QString& user, const QString& password) {
  return "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QByteArray DigestAuthorization(const AuthChallenge& challenge, const QString& user,
                               const QString& password, const DigestRequest& request) {
  const QCryptographicHash::Algorithm kind =
      challenge.algorithm == AuthChallenge::Algorithm::Sha256 ? QCryptographicHash::Sha256
                                                              : QCryptographicHash::Md5;
  const auto hash = [kind](const QByteArray& text) {
    return QCryptographicHash::hash(text, kind).toHex();
  };
  const QByteArray user_bytes = user.toUtf8();
  const QByteArray realm = challenge.realm.toUtf8();
  const QByteArray ha1 = hash(user_bytes + ':' + realm + ':' + password.toUtf8());
  const QByteArray ha2 = hash(request.method + ':' + request.uri);
  // Eight lower-case hex digits: a count of 1 gives "00000001", 255 gives "000000ff".
  const QByteArray count = QByteArray::number(request.count, 16).rightJustified(8, '0');
  // With qop auth the hash covers HA1, nonce, nc, cnonce, "auth" and HA2 joined by colons;
  // otherwise only HA1, nonce and HA2.
  const QByteArray response =
      challenge.qop_auth
          ? hash(ha1 + ':' + challenge.nonce + ':' + count + ':' + request.cnonce + ":auth:" + ha2)
          : hash(ha1 + ':' + challenge.nonce + ':' + ha2);
  QByteArray value = "Digest username=" + Quoted(user_bytes) + ", realm=" + Quoted(realm) +
                     ", uri=" + Quoted(request.uri) + ", algorithm=" +
                     (challenge.algorithm == AuthChallenge::Algorithm::Sha256 ? "SHA-256" : "MD5") +
                     ", nonce=" + Quoted(challenge.nonce);
  if (challenge.qop_auth)
    value += ", nc=" + count + ", cnonce=" + Quoted(request.cnonce) + ", qop=auth";
  value += ", response=" + Quoted(response);
  if (!challenge.opaque.isEmpty()) value += ", opaque=" + Quoted(challenge.opaque);
  return value;
}

QByteArray NewClientNonce() {
  // Four random 32-bit values fill the 16 bytes, which become 32 hex characters.
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return bytes.toHex();
}

}  // namespace kelvane
