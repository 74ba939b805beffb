// DecodePercent on any text: decoding never lengthens the text.
#include "core/address/url_toolkit.h"
#include "core/text/decode_percent.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  const QString text = input.Text();
  const QString decoded = kelvane::DecodePercent(text);
  FUZZ_CHECK(decoded.size() <= text.size());
  return 0;
}
