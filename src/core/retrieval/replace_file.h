#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane {

// Gives the complete file at `from` the name `to`, in one step that replaces
// what `to` holds (a link there is replaced, never followed), so that `to`
// always names either the old file or the whole new one. Empty on success,
// else the system's reason.
QString ReplaceFile(const QString& from, const QString& to);

// Gives `from` the name `to` unless something, even a dangling link, has it:
// 0, or the system's error number.
int RenameNoReplace(const QByteArray& from, const QByteArray& to);

}  // namespace kelvane
