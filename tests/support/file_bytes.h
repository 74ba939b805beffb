#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kelvane::testing {

// A file's bytes, or "<missing>" when it cannot be read, so that an absent
// file shows plainly in a failed comparison.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace kelvane::testing
