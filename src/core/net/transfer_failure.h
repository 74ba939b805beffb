#pragma once

namespace kelvane {

// What a failed transfer ran into, as far as trying it again is concerned;
// the words a person reads stay in the failure's reason.
struct TransferFailure {
  enum class Kind {
    kFinal,       // nothing suggests that another try would go better
    kDropped,     // the connection broke, or the body ended before its announced end
    kTimedOut,    // the server went silent
    kHttpStatus,  // `code` is the HTTP status the server answered
    kFtpReply,    // `code` is the FTP server's reply code
  };

  Kind kind = Kind::kFinal;
  int code = 0;
  int retry_after_seconds = -1;  // the server's Retry-After, -1 when it gave none
};

}  // namespace kelvane
