#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

// Searches that ignore letter case fold one character at a time, ASCII letters
// only. The folded text keeps the length of the original, so every position a
// search returns points at the right character of the original text (a
// whole-text upper-casing would turn "ß" into "SS" and shift every position).
constexpr char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// The searches below start at a position that is not negative and, where the
// processor allows, look at eight places at once.
bool StartsWithFolded(QStringView text, QStringView prefix);
qsizetype IndexOfFolded(QStringView text, QStringView needle, qsizetype from = 0);

// Exact search, as QStringView::indexOf, for the short needles and texts of
// the address routines, where the set-up of Qt's own search on every call
// costs more than the search itself.
qsizetype IndexOfExact(QStringView text, QStringView needle, qsizetype from = 0);
inline bool ContainsExact(QStringView text, QStringView needle) {
  return IndexOfExact(text, needle) >= 0;
}

// Replaces every occurrence, scanning left to right, never rescanning what it
// has inserted. A text without an occurrence comes back as it is, uncopied.
QString ReplaceAll(const QString& text, QStringView before, QStringView after,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The text before the first occurrence of marker (exact), or the whole text
// when marker does not occur.
QString CutAt(const QString& text, QStringView marker);
// The text before the first character that is one of `markers` (ASCII
// characters), or the whole text when none occurs.
QStringView CutAtFirstOf(QStringView text, QStringView markers);

}  // namespace kelvane
