#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace kelvane {

// True when anything has this name, a dangling symbolic link included: such a
// name is never written to or through.
// One look that does not follow a link.
inline bool PathTaken(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

}  // namespace kelvane
