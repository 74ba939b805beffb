#pragma once

#include <QString>
#include <optional>

namespace kelvane {

// Whether an FTP session is encrypted (TLS).
enum class FtpEncryption {
  kWhenOffered = 0,  // AUTH TLS; plain text only when the server answers that it has no TLS
  kRequired = 1,     // AUTH TLS; a server without TLS is a failure
  kNever = 2,        // plain text
  kImplicit = 3,     // TLS from the first byte (ftps://)
};

// The setting's and kelvane-cli's words: "when-offered", "require", "never".
// nullopt for any other text.
std::optional<FtpEncryption> ParseFtpEncryption(const QString& text);
QString FtpEncryptionText(FtpEncryption encryption);

}  // namespace kelvane
