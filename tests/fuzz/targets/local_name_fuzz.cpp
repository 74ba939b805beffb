// LocalName and UniqueLocalName of any address: a plain name of the
// destination folder, never holding "/" and never "", "." or "..". A byte
// chooses how many names are taken already.
#include <QSet>

#include "core/address/local_name.h"
#include "fuzz_support.h"

namespace {

bool IsPlainName(const QString& name) {
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
         !name.contains(QChar(0));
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
