#pragma once

#include <QString>

namespace kelvane {

// Decodes percent escapes pass by pass: each pass takes the escape at the first
// "%" and replaces every occurrence of it, letter case ignored, so "%2541"
// gives "A", and a "%" not followed by one or two hex digits ends all decoding.
// Escapes forming one UTF-8 character decode to it; other escapes of 128 to 255
// decode as Latin-1.
QString DecodePercent(const QString& text);

}  // namespace kelvane
