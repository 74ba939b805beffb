#pragma once

#include <functional>

namespace kelvane {

// Lets the event loop run until `done` holds. Blocks in the event loop between
// events, so an idle wait costs no CPU; the one-second timer guarantees a wake-up
// at least once a second, so time limits counted in seconds are seen.
void WaitUntil(const std::function<bool()>& done);

// Lets the event loop handle what is pending, without blocking.
void YieldToEvents();

}  // namespace kelvane
