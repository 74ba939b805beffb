#pragma once

#include <QString>
#include <functional>

namespace kelvane::testing {

// Runs the event loop until `done` holds, for at most `limit_ms`. Past the
// limit the running test fails, naming `what` it waited for, and false comes
// back: no test ever waits without end.
bool WaitFor(const std::function<bool()>& done, const QString& what, int limit_ms = 30000);

// Runs the event loop until `done` holds, for at most `limit_ms`; whether it
// came to hold. For waits whose end either way is the test's to judge.
bool RunEventsUntil(const std::function<bool()>& done, int limit_ms);

// Lets the event loop handle what is already pending.
void DrainEvents();

}  // namespace kelvane::testing
