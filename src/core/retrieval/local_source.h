#pragma once

#include <QString>

namespace kelvane {

// The file a "file:///" address names: "/" followed by what comes after "file:///".
inline QString LocalSourcePath(const QString& address) {
  return u'/' + address.mid(int(sizeof("file:///")) - 1);
}

}  // namespace kelvane
