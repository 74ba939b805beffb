#pragma once

#include <QString>

class QMimeData;

namespace kelvane {

// The address a drop carries: its first URL, or else its text's first line.
QString DroppedAddress(const QMimeData& data);

}  // namespace kelvane
