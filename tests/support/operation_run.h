#pragma once

#include <QString>

#include "core/run/operation_result.h"

namespace kelvane {
class Operation;
}

namespace kelvane::testing {

// Starts `operation` and runs the event loop until it has finished, for at
// most `limit_ms`. Past the limit the test fails naming `what`, the operation
// is stopped and given a little more time to end. A refused start fails the
// test too. The result is the operation's, or a failure when it had none.
OperationResult RunToEnd(Operation& operation, const QString& what, int limit_ms = 30000);

}  // namespace kelvane::testing
