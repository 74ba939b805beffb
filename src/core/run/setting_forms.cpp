/*
 * Turns setting values into their stored text and parses them back. Each Convert goes through
 * ParseDecimal and writes its target only after every check has passed, so a failed read leaves
 * the old value in place.
 */
#include "core/run/setting_forms.h"

#include <cmath>
#include <limits>

namespace kelvane {
namespace {

bool ParseDecimal(const QString& text, double* value) {
  bool ok = false;
  const double parsed = text.trimmed().toDouble(&ok);
  // A parse that yields infinity or NaN counts as failed.
  if (!ok || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

bool RoundToRange(const QString& text, double low, double high, double* rounded) {
  double value = 0;
  if (!ParseDecimal(text, &value)) return false;
  // Rounding happens before the range check: 2.5 gives 2, 3.5 gives 4, 255.4 passes as 255, and
  // 255.5 fails as 256.
  value = std::nearbyint(value);  // the default rounding mode rounds halves to even
  if (value < low || value > high) return false;
  *rounded = value;
  return true;
}

}  // namespace

// 15 significant digits are kept, so 0.1 is written as "0.1".
QString NumberText(double value) { return QString::number(value, 'g', 15); }
QString FlagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString CheckText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }
QString ViewModeText(quint8 mode) { return QString::number(mode); }

bool ConvertNumber(const QString& text, double* target) { return ParseDecimal(text, target); }

bool ConvertInteger(const QString& text, qint32* target) {
  double value = 0;
  if (!RoundToRange(text, std::numeric_limits<qint32>::min(),
                    std::numeric_limits<qint32>::max(), &value))
    return false;
  *target = qint32(value);
  return true;
}

bool ConvertFlag(const QString& text, bool* target) {
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    *target = true;
    return true;
  }
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    *target = false;
    return true;
  }
  // Any number other than zero reads as true: "2" gives true and "0.0" gives false.
  double value = 0;
  if (!ParseDecimal(trimmed, &value)) return false;
  *target = value != 0;
  return true;
}

bool ConvertByte(const QString& text, quint8* target) {
  double value = 0;
  if (!RoundToRange(text, 0, 255, &value)) return false;
  *target = quint8(value);
  return true;
}

}  // namespace kelvane
