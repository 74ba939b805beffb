// CleanUrl on any raw attribute value.
#include "core/address/url_toolkit.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  kelvane::CleanUrl(input.Text());
  return 0;
}
