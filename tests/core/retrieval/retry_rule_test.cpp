// Which failures earn another try, and after how long.
#include "core/retrieval/retry_rule.h"

#include <gtest/gtest.h>

#include <QAbstractSocket>

#include "core/net/ftp_client.h"

namespace kelvane {
namespace {

using Kind = TransferFailure::Kind;

// RetryWaitSeconds gives no value for a final failure. Otherwise the wait doubles with each failed
// try (1, 2, 4 seconds) up to a cap of 60, so the ninth failure's 256 becomes 60. A try past the
// allowed retries, such as 4 of 3, or any try with retries set to 0, is final.
TEST(RetryRuleTest, WhatIsTriedAgainAndAfterHowLong) {
  // Stands for the empty result, through value_or.
  constexpr int kNever = -1;
  const struct {
    const char* label;
    TransferFailure failure;
    int failed_tries;
    int retries;
    int wait;  // seconds, kNever: final
  } cases[] = {
      {"dropped, first", {Kind::kDropped}, 1, 3, 1},
      {"dropped, second", {Kind::kDropped}, 2, 3, 2},
      {"dropped, third", {Kind::kDropped}, 3, 3, 4},
      {"dropped, retries spent", {Kind::kDropped}, 4, 3, kNever},
      {"timed out", {Kind::kTimedOut}, 1, 3, 1},
      {"retries off", {Kind::kTimedOut}, 1, 0, kNever},
      {"many retries: the wait stops growing", {Kind::kDropped}, 9, 10, 60},
      {"HTTP 408", {Kind::kHttpStatus, 408}, 1, 3, 1},
      {"HTTP 429", {Kind::kHttpStatus, 429}, 2, 3, 2},
      {"HTTP 500", {Kind::kHttpStatus, 500}, 1, 3, 1},
      {"HTTP 502", {Kind::kHttpStatus, 502}, 1, 3, 1},
      {"HTTP 503", {Kind::kHttpStatus, 503}, 3, 3, 4},
      {"HTTP 504", {Kind::kHttpStatus, 504}, 1, 3, 1},
      {"HTTP 404", {Kind::kHttpStatus, 404}, 1, 3, kNever},
      {"HTTP 403", {Kind::kHttpStatus, 403}, 1, 3, kNever},
      {"HTTP 501", {Kind::kHttpStatus, 501}, 1, 3, kNever},
      {"HTTP 505", {Kind::kHttpStatus, 505}, 1, 3, kNever},
      {"Retry-After longer than the wait", {Kind::kHttpStatus, 503, 10}, 1, 3, 10},
      {"Retry-After shorter than the wait", {Kind::kHttpStatus, 503, 1}, 3, 3, 4},
      {"Retry-After 0", {Kind::kHttpStatus, 429, 0}, 1, 3, 1},
      {"Retry-After past a minute", {Kind::kHttpStatus, 503, 3600}, 1, 3, 60},
      {"Retry-After on a final status", {Kind::kHttpStatus, 404, 5}, 1, 3, kNever},
      {"FTP 421", {Kind::kFtpReply, 421}, 1, 3, 1},
      {"FTP 425", {Kind::kFtpReply, 425}, 1, 3, 1},
      {"FTP 426", {Kind::kFtpReply, 426}, 2, 3, 2},
      {"FTP 450", {Kind::kFtpReply, 450}, 1, 3, 1},
      {"FTP 451", {Kind::kFtpReply, 451}, 1, 3, 1},
      {"FTP 452", {Kind::kFtpReply, 452}, 1, 3, kNever},
      {"FTP 530", {Kind::kFtpReply, 530}, 1, 3, kNever},
      {"FTP 550", {Kind::kFtpReply, 550}, 1, 3, kNever},
      {"final", {Kind::kFinal}, 1, 3, kNever},
  };
  // HTTP 408, 429, 500 and 502 to 504, and FTP 421, 425, 426, 450 and 451, are retried; the other
  // listed codes are final. A Retry-After value raises the wait to itself when it is longer than
  // the doubling (10 over 1), is still capped at 60, and is ignored on a final status.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<int> wait = RetryWaitSeconds(c.failure, c.failed_tries, c.retries);
    EXPECT_EQ(wait.value_or(kNever), c.wait);
  }
}

TEST(RetryRuleTest, FtpErrorNumbersNameWhatTheFailureRanInto) {
  // Socket errors arrive as kErrorSocketBase minus the Qt socket error, so each maps back to
  // exactly one kind.
  const auto socket = [](QAbstractSocket::SocketError error) {
    return FtpClient::kErrorSocketBase - int(error);
  };
  const struct {
    const char* label;
    int number;
    Kind kind;
  } cases[] = {
      {"a reply", 451, Kind::kFtpReply},
      {"a refusal", 550, Kind::kFtpReply},
      {"timeout", FtpClient::kErrorTimeout, Kind::kTimedOut},
      {"closed mid-command", FtpClient::kErrorConnectionClosed, Kind::kDropped},
      {"connection reset", socket(QAbstractSocket::RemoteHostClosedError), Kind::kDropped},
      {"network error", socket(QAbstractSocket::NetworkError), Kind::kDropped},
      {"socket timeout", socket(QAbstractSocket::SocketTimeoutError), Kind::kTimedOut},
      {"connection refused", socket(QAbstractSocket::ConnectionRefusedError), Kind::kFinal},
      {"host not found", socket(QAbstractSocket::HostNotFoundError), Kind::kFinal},
      {"local file", FtpClient::kErrorLocalFile, Kind::kFinal},
      {"bad reply", FtpClient::kErrorBadReply, Kind::kFinal},
      {"cancelled", FtpClient::kErrorCancelled, Kind::kFinal},
  };
  // A reset or network error counts as dropped and a socket timeout as timed out, while a refused
  // connection, unknown host, local file, bad reply or cancel is final.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TransferFailure failure = FtpFailure(c.number);
    EXPECT_EQ(failure.kind, c.kind);
    // Only a reply keeps its number as the code.
    if (c.kind == Kind::kFtpReply) EXPECT_EQ(failure.code, c.number);
  }
}

}  // namespace
}  // namespace kelvane
