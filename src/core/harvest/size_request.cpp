#include "core/harvest/size_request.h"

#include "core/net/http_client.h"
#include "core/net/http_data.h"

namespace kelvane {

SizeRequest::SizeRequest(HttpClient& client, QObject* parent) : QObject(parent), client_(client) {
  connect(&client_, &HttpClient::DataEvent, this, &SizeRequest::OnData);
  connect(&client_, &HttpClient::StateChanged, this, &SizeRequest::OnStateChanged);
}

void SizeRequest::Start(int row, const QUrl& url) {
  row_ = row;
  bytes_ = 0;
  known_ = false;
  failure_.clear();
  client_.StartGet(url);
}

void SizeRequest::Cancel() {
  row_ = -1;
  if (!client_.IsIdle()) client_.Cancel();
}

void SizeRequest::OnData(const HttpData& data) {
  if (row_ < 0) return;
  switch (data.state) {
    case HttpData::kFailed:
      failure_ = data.reason.isEmpty() ? QStringLiteral("the request failed") : data.reason;
      break;
    case HttpData::kBegins:
      bytes_ = 0;
      if (data.total != 0) {
        // The headers announced the size; the body is not needed.
        bytes_ = data.total;
        known_ = true;
        if (!client_.IsIdle()) client_.Cancel();
      }
      break;
    case HttpData::kArrived:
      if (data.total == 0) {
        Count(data.transferred);
      } else {
        bytes_ = data.total;
        known_ = true;
        if (!client_.IsIdle()) client_.Cancel();
      }
      break;
    case HttpData::kEnded:
      known_ = true;  // the whole body was counted
      break;
    default:
      break;
  }
}

void SizeRequest::Count(qint64 bytes) {
  bytes_ += bytes;
  if (bytes_ <= kLongestCountedBody) return;
  failure_ = QStringLiteral("no length announced");
  if (!client_.IsIdle()) client_.Cancel();
}

void SizeRequest::OnStateChanged() {
  if (row_ < 0 || client_.CurrentState() != HttpClient::State::Disconnected) return;
  const int row = row_;
  row_ = -1;
  // What was counted of a body that did not end (the client was cancelled
  // under it, by a stop) is no size.
  if (!known_ && failure_.isEmpty()) failure_ = QStringLiteral("the request was stopped");
  emit Finished(row, failure_.isEmpty() ? bytes_ : 0, failure_);
}

}  // namespace kelvane
