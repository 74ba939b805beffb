// DecodeEntities: a reference is never shorter than what it stands for.
#include "core/text/html_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  const QString text = input.Text();
  FUZZ_CHECK(kelvane::DecodeEntities(text).size() <= text.size());
  return 0;
}
