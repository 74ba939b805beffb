#pragma once

#include <QString>

namespace kelvane {

// Makes `folders` ("example.org/pics/2024/", relative, "/" between the
// levels) inside `destination`, one level at a time from the destination's
// own descriptor, and never through a symbolic link or anything else that is
// not a folder of its own: a link planted there is refused, not followed out
// of the destination. Returns why it failed; empty when every level exists.
QString MakeFoldersInside(const QString& destination, const QString& folders);

}  // namespace kelvane
