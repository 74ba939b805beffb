#pragma once

#include <QString>
#include <optional>

#include "core/net/transfer_failure.h"

namespace kelvane {

// The longest wait a server's Retry-After earns, in seconds; a longer one is
// cut to it.
inline constexpr int kLongestRetryWaitSeconds = 60;

// Whether an item whose try failed with `failure` is tried again, and after
// how many seconds: a dropped connection, a timeout, a body cut short, HTTP
// 408, 429, 500, 502, 503 and 504 and FTP 421, 425, 426, 450 and 451 are, up
// to `retries` times, after 1 s, 2 s, 4 s... (the server's Retry-After when
// longer, up to a minute); anything else is final. `failed_tries` counts the
// tries that failed so far, this one included. nullopt: no try again.
std::optional<int> RetryWaitSeconds(const TransferFailure& failure, int failed_tries,
                                    int retries);

// What an FTP failure numbered as FtpClient reports it (the server's reply
// code, or one of the client's own error numbers) ran into.
TransferFailure FtpFailure(int error_number);

}  // namespace kelvane
