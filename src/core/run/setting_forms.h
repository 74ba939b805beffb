#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

// The forms in which settings are written, and the conversions that read them
// back. A conversion that fails returns false and leaves the target unchanged.

QString NumberText(double value);
QString FlagText(bool value);        // "True" / "False"
QString CheckText(bool checked);     // "1" / "0"
QString ViewModeText(quint8 mode);   // "0" to "3"

bool ConvertNumber(const QString& text, double* target);
bool ConvertInteger(const QString& text, qint32* target);  // rounds halves to even
bool ConvertFlag(const QString& text, bool* target);       // "True"/"False" or a number
bool ConvertByte(const QString& text, quint8* target);     // 0 to 255, rounds halves to even

}  // namespace kelvane
