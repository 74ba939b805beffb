// ResolveUrl: the first line is the page address, the rest the reference,
// taken both raw and as CleanUrl gives it.
#include "core/address/url_toolkit.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  const QString page_address = input.Line();
  const QString reference = input.Rest();
  kelvane::ResolveUrl(reference, page_address);
  kelvane::ResolveUrl(kelvane::CleanUrl(reference), page_address);
  return 0;
}
