#include "core/retrieval/replace_file.h"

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

}  // namespace kelvane
