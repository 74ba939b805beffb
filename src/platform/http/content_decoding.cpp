/*
 * Undoes a body's Content-Encoding through a Stream that the constructor picks from the header:
 * ZlibStream for gzip and deflate, BrotliStream for br, none for identity. Decode feeds each piece
 * to the stream, which decodes into a kChunkBytes buffer and hands each filled chunk to the
 * caller's Taker; Finish checks that the encoded stream reached its end. The first decoding
 * failure stores a message in error_, after which every Decode and Finish returns false.
 */
#include "platform/http/content_decoding.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <utility>

namespace kelvane {

// One encoded stream; the identity has none.
class ContentDecoder::Stream {
 public:
  virtual ~Stream() = default;
  // False with `error` set when the bytes cannot be decoded.
  virtual bool Decode(QByteArrayView piece, const Taker& take, bool* stopped, QString* error) = 0;
  virtual bool Ended() const = 0;
};

namespace {

// gzip and deflate. A deflate body is meant to be zlib-wrapped, but servers
// also send it raw: the first two bytes tell which.
class ZlibStream : public ContentDecoder::Stream {
 public:
  enum class Wrapping { Gzip, Deflate };

  explicit ZlibStream(Wrapping wrapping) : wrapping_(wrapping) {}
  ~ZlibStream() override {
    if (started_) inflateEnd(&z_);
  }

  bool Decode(QByteArrayView piece, const ContentDecoder::Taker& take, bool* stopped,
              QString* error) override {
    // Holds the buffered head while piece points into it, so it must outlive the decoding below.
    QByteArray first;  // the first bytes, once the wrapping is known
    if (!started_) {
      head_.append(piece.data(), piece.size());
      // Gzip starts at once; deflate waits for two bytes, since Begin reads both to tell the
      // wrapping.
      if (wrapping_ == Wrapping::Deflate && head_.size() < 2) return true;
      if (!Begin(error)) return false;
      first = std::exchange(head_, QByteArray());
      piece = first;
    }
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z_.avail_in = uInt(piece.size());
    QByteArray chunk(ContentDecoder::kChunkBytes, Qt::Uninitialized);
    while (!ended_) {
      if (between_members_) {
        if (z_.avail_in == 0) break;
        // What follows the last member is ignored, as browsers do.
        if (z_.next_in[0] != 0x1F || (z_.avail_in >= 2 && z_.next_in[1] != 0x8B)) {
          ended_ = true;
          break;
        }
        between_members_ = false;
      }
      z_.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z_.avail_out = uInt(chunk.size());
      const int status = inflate(&z_, Z_NO_FLUSH);
      // Z_BUF_ERROR only means inflate can make no progress for now, as when the input is used up,
      // so it is not a failure.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        *error = QString::fromLatin1(z_.msg != nullptr ? z_.msg : "bad compressed data");
        return false;
      }
      const qsizetype produced = chunk.size() - qsizetype(z_.avail_out);
      if (produced > 0 && !take(chunk.left(produced))) {
        *stopped = true;
        return false;
      }
      // A full chunk means more output may be waiting, so the loop runs again; a partly filled one
      // means inflate has taken all the input it can.
      if (status == Z_STREAM_END) {
        EndMember();
      } else if (z_.avail_out != 0) {
        break;  // all of the piece is in; the output is through
      }
    }
    return true;
  }

  // Being between gzip members counts as ended, so a body that stops right after a member is
  // complete.
  bool Ended() const override { return ended_ || between_members_; }

 private:
  bool Begin(QString* error) {
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    int window_bits = 15 + 16;  // gzip
    if (wrapping_ == Wrapping::Deflate) {
      const auto first = uchar(head_[0]);
      const auto second = uchar(head_[1]);
      // A zlib header has method 8 in the low bits of its first byte and, read big-endian, is a
      // multiple of 31: 0x78 0x9C gives 30876 = 31 * 996; anything else is read as raw deflate,
      // selected by negative window bits.
      const bool zlib = (first & 0x0F) == 8 && ((first << 8) | second) % 31 == 0;
      window_bits = zlib ? 15 : -15;
    }
    if (inflateInit2(&z_, window_bits) != Z_OK) {
      *error = QStringLiteral("no memory to decode it");
      return false;
    }
    started_ = true;
    return true;
  }

  // A gzip body may hold several members one after the other; a deflate
  // stream is one, and what follows it is ignored.
  void EndMember() {
    if (wrapping_ == Wrapping::Deflate) {
      ended_ = true;
      return;
    }
    inflateReset(&z_);
    between_members_ = true;
  }

  Wrapping wrapping_;
  z_stream z_{};
  QByteArray head_;  // the first bytes of a deflate body, until its wrapping is known
  bool started_ = false;
  bool between_members_ = false;
  bool ended_ = false;
};

class BrotliStream : public ContentDecoder::Stream {
 public:
  BrotliStream() : state_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {}
  ~BrotliStream() override { BrotliDecoderDestroyInstance(state_); }

  bool Decode(QByteArrayView piece, const ContentDecoder::Taker& take, bool* stopped,
              QString* error) override {
    // A failed BrotliDecoderCreateInstance leaves state_ null, and every Decode then fails.
    if (state_ == nullptr) {
      *error = QStringLiteral("no memory to decode it");
      return false;
    }
    size_t available_in = size_t(piece.size());
    auto next_in = reinterpret_cast<const uint8_t*>(piece.data());
    QByteArray chunk(ContentDecoder::kChunkBytes, Qt::Uninitialized);
    while (!ended_) {
      size_t available_out = size_t(chunk.size());
      auto next_out = reinterpret_cast<uint8_t*>(chunk.data());
      const BrotliDecoderResult result = BrotliDecoderDecompressStream(
          state_, &available_in, &next_in, &available_out, &next_out, nullptr);
      if (result == BROTLI_DECODER_RESULT_ERROR) {
        *error = QString::fromLatin1(
            BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state_)));
        return false;
      }
      const qsizetype produced = chunk.size() - qsizetype(available_out);
      if (produced > 0 && !take(chunk.left(produced))) {
        *stopped = true;
        return false;
      }
      // Bytes after the end of the brotli stream are left unread, as the loop stops here and later
      // calls skip it.
      if (result == BROTLI_DECODER_RESULT_SUCCESS) ended_ = true;
      // NEEDS_MORE_OUTPUT loops again to empty a full chunk; needing input ends this piece.
      if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) break;
    }
    return true;
  }

  bool Ended() const override { return ended_; }

 private:
  BrotliDecoderState* state_;
  bool ended_ = false;
};

}  // namespace

ContentDecoder::ContentDecoder(const QByteArray& content_encoding) {
  const QByteArray name = content_encoding.trimmed().toLower();
  if (name.isEmpty() || name == "identity") return;
  if (name == "gzip" || name == "x-gzip") {
    stream_ = std::make_unique<ZlibStream>(ZlibStream::Wrapping::Gzip);
  } else if (name == "deflate") {
    stream_ = std::make_unique<ZlibStream>(ZlibStream::Wrapping::Deflate);
  } else if (name == "br") {
    stream_ = std::make_unique<BrotliStream>();
  } else {
    error_ = QStringLiteral("the server sent it in the encoding \"%1\", which was not asked for")
                 .arg(QString::fromLatin1(content_encoding.trimmed().left(64)));
  }
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::IsIdentity() const { return !stream_ && IsValid(); }

bool ContentDecoder::Decode(QByteArrayView piece, const Taker& take) {
  if (!IsValid()) return false;
  // Identity hands each piece on whole, in one call to the taker.
  if (!stream_) return take(piece.toByteArray());
  bool stopped = false;
  QString why;
  if (stream_->Decode(piece, take, &stopped, &why)) return true;
  // A stop by the taker sets no error, so IsValid stays true and the caller can tell the two
  // apart.
  if (!stopped) error_ = QStringLiteral("its compressed body cannot be decoded (%1)").arg(why);
  return false;
}

bool ContentDecoder::Finish() {
  if (!IsValid()) return false;
  if (!stream_ || stream_->Ended()) return true;
  error_ = QStringLiteral("its compressed body ends early");
  return false;
}

}  // namespace kelvane
