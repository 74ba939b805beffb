#pragma once

#include <QString>

namespace kelvane {

// Plain text of a fragment of page source: markup removed, character
// references and percent escapes decoded, control characters and runs of
// spaces flattened to single spaces, at most 254 characters, trimmed. A
// fragment holding "-->" gives the empty text.
QString StripTags(const QString& text);

// StripTags in two steps, for readers that build the plain text piece by
// piece: the plain text before trimming and bounding, ...
QString PlainText(const QString& text);
// ... the plain text of more source that holds no markup, "&", "%" or ">",
// appended as if it had been read with the rest, until `plain` holds
// `at_least` characters (the source that follows may then be left unread);
// how many characters of `more` it read ...
qsizetype AppendPlainSource(QString* plain, QStringView more, qsizetype at_least);
// ... and the result: StripTags(text) == FinishPlainText(PlainText(text)).
QString FinishPlainText(const QString& plain);
// How many characters of plain text decide the result.
inline constexpr qsizetype kDecidingPlainText = 255;

// Replaces the named character references of the program's table (the four
// markup references and the Latin-1 names), letter case ignored, row by row in
// the table's order. No numeric references.
QString DecodeEntities(const QString& text);

}  // namespace kelvane
