#pragma once

#include <QString>

namespace kelvane {

// The program folder: KELVANE_HOME when set, else the executable's folder.
// Always ends with "/".
QString ProgramFolder();

}  // namespace kelvane
