/*
 * Decides whether a file already on disk is kept beside, skipped or replaced by the server's copy,
 * comparing sizes and times cut to whole seconds; StoredFacts reads the disk side that
 * ChooseForStored compares against.
 */
#include "core/net/stored_copy.h"

#include <QFileInfo>

namespace kelvane {
namespace {

qint64 Seconds(const QDateTime& time) { return time.toSecsSinceEpoch(); }

}  // namespace

ExistingChoice ChooseForStored(const StoredCopy& stored, const CopyFacts& server) {
  const CopyFacts& mine = stored.facts;
  if (!server.modified.isValid() || !mine.modified.isValid()) return ExistingChoice::KeepBoth;
  const qint64 server_time = Seconds(server.modified);
  const qint64 stored_time = Seconds(mine.modified);
  // An unknown server size (-1) never counts as equal, so Skip falls back to keeping both.
  const bool same_size = server.size >= 0 && server.size == mine.size;
  switch (stored.existing) {
    case ExistingFiles::KeepBoth:
      return ExistingChoice::KeepBoth;
    case ExistingFiles::Skip:
      return server_time == stored_time && same_size ? ExistingChoice::Skip
                                                     : ExistingChoice::KeepBoth;
    case ExistingFiles::Newer:
      // Example: server 1000 s against stored 900 s gives Replace; server 900 s against stored
      // 1000 s gives Skip, whatever the sizes.
      if (server_time > stored_time) return ExistingChoice::Replace;
      // The same time with another size: the stored file is not the server's copy.
      if (server_time == stored_time && server.size >= 0 && !same_size)
        return ExistingChoice::Replace;
      return ExistingChoice::Skip;
  }
  return ExistingChoice::KeepBoth;
}

std::optional<CopyFacts> StoredFacts(const QString& path) {
  const QFileInfo info(path);
  // A symbolic link is refused even when it points at a regular file.
  if (info.isSymLink() || !info.isFile()) return std::nullopt;
  return CopyFacts{info.size(), info.lastModified().toUTC()};
}

}  // namespace kelvane
