// StripTags: at most 254 characters, trimmed, never holding "-->".
#include "core/text/html_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  // Any decoded text goes in, markup or not.
  const QString plain = kelvane::StripTags(input.Text());
  FUZZ_CHECK(plain.size() <= 254);
  FUZZ_CHECK(!plain.contains(QStringLiteral("-->")));
  // Only the space character is checked at the ends, not other whitespace.
  FUZZ_CHECK(!plain.startsWith(u' ') && !plain.endsWith(u' '));
  return 0;
}
