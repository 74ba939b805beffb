// DecodePercent on any text: decoding never lengthens the text, and keeping
// "%20" keeps every one the text holds.
#include "core/address/url_toolkit.h"
#include "core/text/decode_percent.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  const QString text = input.Text();
  const QString decoded = kelvane::DecodePercent(text);
  FUZZ_CHECK(decoded.size() <= text.size());
  const QString kept = kelvane::DecodePercent(text, kelvane::BlankEscapes::Keep);
  FUZZ_CHECK(kept.size() <= text.size());
  FUZZ_CHECK(kept.count(QStringLiteral("%20")) >= text.count(QStringLiteral("%20")));
  return 0;
}
