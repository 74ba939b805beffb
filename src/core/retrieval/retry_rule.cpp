/*
 * Decides whether a failed try is repeated and after how long, and sorts FtpClient's error numbers
 * into the TransferFailure kinds that decision reads. RetryWaitSeconds checks the try count, asks
 * WorthAnotherTry whether the kind and code allow another try, then takes the longer of a doubling
 * wait and the server's request.
 */
#include "core/retrieval/retry_rule.h"

#include <QAbstractSocket>
#include <QtGlobal>

#include "core/net/ftp_client.h"

namespace kelvane {
namespace {

// Dropped connections and timeouts always qualify; HTTP and FTP replies qualify only with the
// listed codes, and kFinal never does.
bool WorthAnotherTry(const TransferFailure& failure) {
  switch (failure.kind) {
    case TransferFailure::Kind::kDropped:
    case TransferFailure::Kind::kTimedOut:
      return true;
    case TransferFailure::Kind::kHttpStatus:
      switch (failure.code) {
        case 408: case 429: case 500: case 502: case 503: case 504: return true;
        default: return false;
      }
    case TransferFailure::Kind::kFtpReply:
      switch (failure.code) {
        case 421: case 425: case 426: case 450: case 451: return true;
        default: return false;
      }
    case TransferFailure::Kind::kFinal:
      break;
  }
  return false;
}

}  // namespace

std::optional<int> RetryWaitSeconds(const TransferFailure& failure, int failed_tries,
                                    int retries) {
  if (failed_tries < 1 || failed_tries > retries || !WorthAnotherTry(failure)) return std::nullopt;
  // Doubles per failed try up to the limit: try 1 waits 1 s, try 3 waits 4 s, try 7 would be 64
  // and gets 60; holding the shift at 16 keeps it from overflowing.
  const int growing = qMin(1 << qMin(failed_tries - 1, 16), kLongestRetryWaitSeconds);
  const int asked = qMin(failure.retry_after_seconds, kLongestRetryWaitSeconds);
  return qMax(growing, asked);
}

TransferFailure FtpFailure(int error_number) {
  using Kind = TransferFailure::Kind;
  if (error_number >= 100 && error_number < 600) return {Kind::kFtpReply, error_number};
  if (error_number == FtpClient::kErrorTimeout) return {Kind::kTimedOut};
  if (error_number == FtpClient::kErrorConnectionClosed) return {Kind::kDropped};
  // Socket errors arrive as the base minus the QAbstractSocket code and are recovered by
  // subtracting back; only closes, network errors and socket timeouts are classified, the rest
  // fall through.
  if (error_number <= FtpClient::kErrorSocketBase && error_number > FtpClient::kErrorTimeout) {
    switch (QAbstractSocket::SocketError(FtpClient::kErrorSocketBase - error_number)) {
      case QAbstractSocket::RemoteHostClosedError:
      case QAbstractSocket::NetworkError:
        return {Kind::kDropped};
      case QAbstractSocket::SocketTimeoutError:
        return {Kind::kTimedOut};
      default:
        break;
    }
  }
  return {};
}

}  // namespace kelvane
