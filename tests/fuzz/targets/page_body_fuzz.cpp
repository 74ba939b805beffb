// A fetched page's body on any bytes: its Content-Encoding undone in pieces
// (never a chunk past the chunk size, and a failure always says why), then
// its text decoded by the header's or the meta tag's label (never more
// characters than bytes).
#include "fuzz_support.h"
#include "platform/http/charset_decoding.h"
#include "platform/http/content_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  static const char* const kEncodings[] = {"gzip", "deflate", "br", "identity", "x-gzip"};
  const QByteArray encoding = kEncodings[input.Byte() % std::size(kEncodings)];
  const QByteArray content_type = input.LineBytes();
  const QByteArray body = input.RestBytes();

  ContentDecoder decoder(encoding);
  QByteArrayList decoded;
  qint64 decoded_bytes = 0;
  const auto take = [&](const QByteArray& chunk) {
    FUZZ_CHECK(chunk.size() <= ContentDecoder::kChunkBytes);
    decoded_bytes += chunk.size();
    decoded.append(chunk);
    return decoded_bytes < (8 << 20);  // as a page limit stops a body that grows too far
  };
  qsizetype from = 0;
  bool ok = true;
  for (const qsizetype end : fuzz::PieceEnds(body.size(), uint32_t(size))) {
    ok = decoder.Decode(QByteArrayView(body).sliced(from, end - from), take);
    from = end;
    if (!ok) break;
  }
  if (ok) ok = decoder.Finish();
  if (!ok && decoded_bytes < (8 << 20)) FUZZ_CHECK(!decoder.Error().isEmpty());

  const QString text = DecodeDocument(&decoded, content_type);
  FUZZ_CHECK(text.size() <= decoded_bytes);
  FUZZ_CHECK(decoded.isEmpty());
  return 0;
}
