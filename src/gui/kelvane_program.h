#pragma once

namespace kelvane {

// The whole desktop program: one instance, its window, its event loop.
// Returns the exit code.
int RunKelvane();

}  // namespace kelvane
