#include "core/lists/size_texts.h"

#include <iterator>
#include <limits>

namespace kelvane {
namespace {

// value / divisor rounded to the nearest whole number, halves to the even one.
qint64 RoundHalfEven(qint64 value, qint64 divisor) {
  qint64 quotient = value / divisor;
  const qint64 twice_rest = (value % divisor) * 2;
  if (twice_rest > divisor || (twice_rest == divisor && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace

QString SizeText(qint64 bytes) {
  const qint64 kilobytes = RoundHalfEven(bytes, 1024);
  if (kilobytes != 0) return QStringLiteral("%1k").arg(kilobytes);
  return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString ByteSizeText(qint64 bytes) {
  if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  double value = double(bytes) / 1024;
  int unit = 0;
  // 1023.96 KiB shows as "1.0 MiB", not as "1024.0 KiB".
  while (value >= 1023.95 && unit + 1 < int(std::size(kUnits))) {
    value /= 1024;
    ++unit;
  }
  return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(kUnits[unit]));
}

QString SizeAnnotation(qint64 bytes) { return QStringLiteral(" (%1)").arg(SizeText(bytes)); }

QString SizeTotalText(qint64 bytes) {
  // Tenths of a kilobyte; a total beyond what tenths of bytes can hold is
  // not a size any list reaches, so it is simply capped.
  constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10;
  const qint64 tenths = RoundHalfEven(qMin(bytes, kLimit) * 10, 1024);
  const qint64 whole = tenths / 10;
  const qint64 tenth = tenths % 10;
  return tenth == 0 ? QStringLiteral("%1k total").arg(whole)
                    : QStringLiteral("%1.%2k total").arg(whole).arg(tenth);
}

}  // namespace kelvane
