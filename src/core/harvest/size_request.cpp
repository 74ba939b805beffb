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
        if (!client_.IsIdle()) client_.Cancel();
      }
      break;
    case HttpData::kArrived:
      if (data.total == 0) {
        bytes_ += data.transferred;
      } else {
        bytes_ = data.total;
        if (!client_.IsIdle()) client_.Cancel();
      }
      break;
    default:
      break;
  }
}

void SizeRequest::OnStateChanged() {
  if (row_ < 0 || client_.CurrentState() != HttpClient::State::Disconnected) return;
  const int row = row_;
  row_ = -1;
  emit Finished(row, bytes_, failure_);
}

}  // namespace kelvane
