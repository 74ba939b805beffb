/*
 * Converts the existing-files setting between its text and ExistingFiles values. Parsing trims and
 * lowercases first, so " Skip " gives Skip; unknown words give nullopt.
 */
#include "core/run/existing_files.h"

namespace kelvane {

std::optional<ExistingFiles> ExistingFilesFromText(const QString& text) {
  const QString word = text.trimmed().toLower();
  if (word == QLatin1String("keep")) return ExistingFiles::KeepBoth;
  if (word == QLatin1String("skip")) return ExistingFiles::Skip;
  if (word == QLatin1String("newer")) return ExistingFiles::Newer;
  return std::nullopt;
}

QString ExistingFilesText(ExistingFiles existing) {
  switch (existing) {
    case ExistingFiles::Skip: return QStringLiteral("skip");
    case ExistingFiles::Newer: return QStringLiteral("newer");
    // KeepBoth, and any value outside the enumeration, writes "keep".
    case ExistingFiles::KeepBoth: break;
  }
  return QStringLiteral("keep");
}

}  // namespace kelvane
