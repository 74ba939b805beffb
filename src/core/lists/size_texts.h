#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

// A size as the lists show it: "12k", or for 512 bytes and fewer the byte
// count: "300 bytes", "1 byte", "0 bytes". Kilobytes are rounded to the
// nearest whole number, halves to the even neighbour.
QString SizeText(qint64 bytes);

// A size in the elements table's Size column: "300 B", "1.5 KiB", "12.0 MiB",
// "2.3 GiB" (binary units, one decimal place, rounded to the nearest).
QString ByteSizeText(qint64 bytes);

// The text shown after a row whose size is known: " (12k)", " (300 bytes)".
QString SizeAnnotation(qint64 bytes);

// The running total of the size check: "26.3k total", "3k total" (kilobytes
// to one decimal place, halves to the even neighbour, no trailing zero).
QString SizeTotalText(qint64 bytes);

}  // namespace kelvane
