#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

// Appends `byte` as "%HH", upper-case hex digits.
void AppendPercentEscape(QString& text, unsigned char byte);
// The byte of the escape "%HH" at `at`, -1 when none stands there.
int EscapedByte(QStringView text, qsizetype at);

// Decodes percent escapes pass by pass: each pass takes the escape at the first
// "%" and replaces every occurrence of it, letter case ignored, so "%2541"
// gives "A", and a "%" not followed by one or two hex digits ends all decoding.
// Escapes forming one UTF-8 character decode to it; other escapes of 128 to 255
// decode as Latin-1. With BlankEscapes::Keep every "%20" stays as it is
// (passes go on past it), so a blank in a name is no end of the address.
enum class BlankEscapes { Decode, Keep };
QString DecodePercent(const QString& text, BlankEscapes blanks = BlankEscapes::Decode);

}  // namespace kelvane
