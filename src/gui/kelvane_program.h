#pragma once

#include <QString>

namespace kelvane {

// The whole desktop program: one instance, its window, its event loop; with
// `start_address`, that address is opened once the window is up.
// Returns the exit code.
int RunKelvane(const QString& start_address = QString());

}  // namespace kelvane
