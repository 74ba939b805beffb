#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/run/existing_files.h"

namespace kelvane {

// A file's size and modification time, -1 and an invalid time when unknown.
struct CopyFacts {
  qint64 size = -1;
  QDateTime modified;
};

// The file already stored under the wanted name, and what the user wants done with it.
struct StoredCopy {
  ExistingFiles existing = ExistingFiles::KeepBoth;
  CopyFacts facts;
  // Whether the server's copy is to be measured against it at all.
  bool Compared() const { return existing != ExistingFiles::KeepBoth; }
};

enum class ExistingChoice { KeepBoth, Skip, Replace };

// What becomes of the stored copy once the server's facts are known. Times
// count in whole seconds, as servers give them. A fact the server did not give
// never costs the stored file: it keeps both.
ExistingChoice ChooseForStored(const StoredCopy& stored, const CopyFacts& server);

// The facts of the regular file at `path`; nullopt when there is none (a
// folder or a link there is no stored copy).
std::optional<CopyFacts> StoredFacts(const QString& path);

}  // namespace kelvane
