/*
 * Renames files in two ways. ReplaceFile replaces the target in a single rename. RenameNoReplace
 * refuses any existing name; where the flag is not supported, it falls back to a hard link, which
 * also refuses an existing name, and then unlinks the old name.
 */
#include "core/retrieval/replace_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kelvane {

QString ReplaceFile(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
    return QString();
  return QString::fromLocal8Bit(std::strerror(errno));
}

// In the fallback, the file has both names from the link until the unlink. The unlink's result is
// not checked, so 0 is returned once the link stands.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  // Some file systems refuse the flag; a hard link never replaces either.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::link(from.constData(), to.constData()) != 0) return errno;
  ::unlink(from.constData());
  return 0;
}

}  // namespace kelvane
