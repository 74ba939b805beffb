// ContentDispositionName of any header value, made a stored name by
// NameFromServer: empty, or a plain name of the destination folder.
#include <algorithm>

#include "core/address/local_name.h"
#include "core/net/content_disposition.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString name = NameFromServer(ContentDispositionName(value));
  const auto control = [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
  };
  if (name.isEmpty()) return 0;
  FUZZ_CHECK(name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\'));
  FUZZ_CHECK(std::none_of(name.begin(), name.end(), control));
  return 0;
}
