#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/lists/list_row.h"

namespace kelvane {

// The file layout of a saved list, plain text a person can edit: one row per
// line, UTF-8, the row's text, a tab and its number. In the text a backslash,
// tab, carriage return and line feed are written as \\, \t, \r and \n, and
// half a character (a lone surrogate) as \u and four hex digits. A file whose
// first row begins with U+FEFF starts with a byte-order mark, so that reading
// keeps it.
//
// Reading is lenient, so that a file edited by hand never loses rows: blank
// lines are skipped; a line without a tab keeps its whole text, and a number
// that is missing or does not convert reads as 0. Carriage-return line ends
// are accepted. Without a tab, a text ending in blanks and a whole number is
// taken as text and number ("gif 1").

QString ListFileLine(const QString& text, int number);
// False for a blank line, which holds no row.
bool ParseListFileLine(QString line, QString* text, int* number);

bool WriteListFile(const QString& path, const QList<ListRow>& rows);
// Texts and numbers of the rows; nothing when the file cannot be opened.
std::optional<QList<ListRow>> ReadListFile(const QString& path);

}  // namespace kelvane
