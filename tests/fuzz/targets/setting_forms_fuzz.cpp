// The settings forms read back from any text; what converts, written in its
// form and read again, gives the same value.
#include <cmath>

#include "core/run/setting_forms.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  const QString text = input.Text();

  double number = 0;
  if (ConvertNumber(text, &number) && std::isfinite(number)) {
    double again = 0;
    FUZZ_CHECK(ConvertNumber(NumberText(number), &again));
  }
  qint32 integer = 0;
  if (ConvertInteger(text, &integer)) {
    qint32 again = 0;
    FUZZ_CHECK(ConvertInteger(QString::number(integer), &again) && again == integer);
  }
  bool flag = false;
  if (ConvertFlag(text, &flag)) {
    bool again = !flag;
    FUZZ_CHECK(ConvertFlag(FlagText(flag), &again) && again == flag);
  }
  quint8 byte = 0;
  if (ConvertByte(text, &byte)) {
    quint8 again = 0;
    FUZZ_CHECK(ConvertByte(QString::number(byte), &again) && again == byte);
    if (byte <= 3) FUZZ_CHECK(ConvertByte(ViewModeText(byte), &again) && again == byte);
  }
  return 0;
}
