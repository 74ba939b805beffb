#pragma once

#include <QString>
#include <optional>

namespace kelvane {

// What a retrieval does when the destination already holds a file of the
// wanted name: keeps both (the new one under a copy name), skips the item
// when the stored file is the server's copy, or replaces the stored file
// when the server's copy is newer.
enum class ExistingFiles { KeepBoth, Skip, Newer };

// The setting's text ("keep", "skip", "newer", any letter case); nullopt for any other.
std::optional<ExistingFiles> ExistingFilesFromText(const QString& text);
QString ExistingFilesText(ExistingFiles existing);

}  // namespace kelvane
