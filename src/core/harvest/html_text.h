#pragma once

#include <QString>

namespace kelvane {

// Plain text of a fragment of page source: markup removed, character
// references and percent escapes decoded, control characters and runs of
// spaces flattened to single spaces, at most 254 characters, trimmed. A
// fragment holding "-->" gives the empty text.
QString StripTags(const QString& text);

// Replaces the named character references of the program's table (the four
// markup references and the Latin-1 names), letter case ignored, row by row in
// the table's order. No numeric references.
QString DecodeEntities(const QString& text);

}  // namespace kelvane
