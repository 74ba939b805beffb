#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace kelvane::testing {

// A staged file ("name.part", "name.part2") or its record ("name.part.meta").
inline bool IsStagedName(const QString& name) {
  static const QRegularExpression staged(QStringLiteral(R"(\.part\d*(\.meta)?$)"));
  return staged.match(name).hasMatch();
}

// The names in `folder` that a retrieval gave a file: no staged ones.
inline QStringList FinalNames(const QString& folder) {
  QStringList names;
  for (const QString& name :
       QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System,
                              QDir::Name))
    if (!IsStagedName(name)) names << name;
  return names;
}

// True when every staged file in `folder` has its record beside it, so that
// the next retrieval of its address continues it.
inline bool EveryStagedFileHasItsRecord(const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names)
    if (IsStagedName(name) && !name.endsWith(QStringLiteral(".meta")) &&
        !names.contains(name + QStringLiteral(".meta")))
      return false;
  return true;
}

}  // namespace kelvane::testing
