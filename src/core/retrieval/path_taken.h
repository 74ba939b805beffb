#pragma once

#include <QFileInfo>
#include <QString>

namespace kelvane {

// True when anything has this name, a dangling symbolic link included: such a
// name is never written to or through.
inline bool PathTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace kelvane
