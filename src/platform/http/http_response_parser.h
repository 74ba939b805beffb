#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QString>

namespace kelvane {

// Reads one HTTP/1.1 response to a GET as its bytes arrive, strictly: a
// framing that cannot be trusted (a chunk size that is no number or too large,
// a Content-Length that is no count, a head larger than the limit) fails the
// response instead of ending the body early or late.
class HttpResponseParser {
 public:
  // Status line and header fields together may not exceed this.
  static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

  // Consumes `size` bytes and appends the body bytes among them to `body`.
  // False once the response is malformed (Error() says why); what follows the
  // end of the response is ignored.
  bool Feed(const char* data, qsizetype size, QByteArray* body);
  // The connection has closed: true when that ends the response (a body
  // without a length runs to the close), else false with the reason.
  bool FinishAtClose();

  bool HeadComplete() const { return state_ > State::kHead; }
  bool Done() const { return state_ == State::kDone; }
  bool Failed() const { return state_ == State::kFailed; }
  QString Error() const { return error_; }

  int Status() const { return status_; }
  QByteArray Reason() const { return reason_; }
  // The value of a header field (the last one of that name); empty when absent.
  QByteArray Header(const QByteArray& name) const;
  // Every value of a header field that may come more than once (Set-Cookie), in order.
  QList<QByteArray> HeaderValues(const QByteArray& name) const;
  // The announced body length; -1 when none was announced.
  qint64 ContentLength() const { return content_length_; }
  // True when the response has ended by its own framing (a length or the last
  // chunk), nothing came after it, and the server left the connection open
  // for another request (HTTP/1.1 without "close", HTTP/1.0 with "keep-alive").
  bool LeavesConnectionReusable() const;

 private:
  enum class State {
    kHead,
    kBodyLength,
    kBodyToClose,
    kChunkSize,
    kChunkData,
    kChunkDataEnd,
    kTrailers,
    kDone,
    kFailed
  };

  bool Fail(const QString& reason);
  // Takes one line ending in LF out of the input; false when it has not ended yet.
  bool TakeLine(const char*& data, const char* end, qsizetype limit, QByteArray* line);
  bool HeadLine(const QByteArray& line);
  bool ParseStatusLine(const QByteArray& line);
  bool StartBody();
  bool ParseChunkSize(const QByteArray& line);

  State state_ = State::kHead;
  QString error_;
  QByteArray pending_;  // a line not yet ended
  qsizetype head_bytes_ = 0;
  int status_ = 0;
  QByteArray version_;  // "HTTP/1.1"
  QByteArray reason_;
  QList<QPair<QByteArray, QByteArray>> headers_;
  qint64 content_length_ = -1;
  qint64 left_ = 0;  // of the body or the current chunk
  qsizetype trailer_bytes_ = 0;
  bool ends_at_close_ = false;
  bool bytes_after_end_ = false;
};

}  // namespace kelvane
