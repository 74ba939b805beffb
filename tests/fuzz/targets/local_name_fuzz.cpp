// LocalName and UniqueLocalName of any address: a plain name of the
// destination folder, never holding "/" or a control character and never "",
// "." or "..". A byte
// chooses how many names are taken already.
#include <QSet>
#include <algorithm>

#include "core/address/local_name.h"
#include "fuzz_support.h"

namespace {

bool IsPlainName(const QString& name) {
  const auto control = [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f);
  };
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
         std::none_of(name.begin(), name.end(), control);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  const int taken = input.Byte() % 8;
  const QString address = input.Text();

  const QString name = LocalName(address);
  FUZZ_CHECK(IsPlainName(name));
  FUZZ_CHECK(IsPlainName(NextCopyName(name)));

  QSet<QString> asked;
  const QString unique = UniqueLocalName(address, [&](const QString& candidate) {
    FUZZ_CHECK(IsPlainName(candidate));
    asked.insert(candidate);
    return asked.size() <= taken;
  });
  FUZZ_CHECK(IsPlainName(unique));
  return 0;
}
