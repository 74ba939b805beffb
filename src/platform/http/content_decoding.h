#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace kelvane {

// Undoes the Content-Encoding of a body that arrives in pieces: gzip, deflate
// (with or without its zlib wrapping) and br. Each piece's decoded bytes are
// handed on in chunks of at most kChunkBytes, so the one who takes them can
// stop a body that would decode to far more than it came as.
class ContentDecoder {
 public:
  // What a request that can take any of them sends as Accept-Encoding.
  static constexpr char kAcceptedEncodings[] = "gzip, deflate, br";
  static constexpr qsizetype kChunkBytes = 64 << 10;

  // Takes one chunk of decoded bytes; false stops the decoding.
  using Taker = std::function<bool(const QByteArray& chunk)>;

  // For the value of a Content-Encoding header; none or "identity" hands the
  // bytes on as they are. An encoding it cannot undo makes it not valid.
  explicit ContentDecoder(const QByteArray& content_encoding);
  ~ContentDecoder();

  bool IsValid() const { return error_.isEmpty(); }
  bool IsIdentity() const;
  // Why the body cannot be decoded; empty while it can.
  QString Error() const { return error_; }

  // Decodes the next piece; false when its bytes cannot be decoded (Error()
  // says why) or the taker stopped.
  bool Decode(QByteArrayView piece, const Taker& take);
  // Whether the body ended where its encoded stream did; false (with Error())
  // for a body cut short.
  bool Finish();

  // One encoded stream, of the kind the header names.
  class Stream;

 private:
  std::unique_ptr<Stream> stream_;
  QString error_;
};

}  // namespace kelvane
