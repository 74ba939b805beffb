/*
 * Drives one Operation to its end for a test: listens for Finished, starts the operation and runs
 * the event loop, stopping it when the limit passes.
 */
#include "support/operation_run.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/run/operation.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

constexpr int kEndAfterStopMs = 5000;

}  // namespace

OperationResult RunToEnd(Operation& operation, const QString& what, int limit_ms) {
  // Empty until Finished fires; after a refused start no wait runs, so value_or supplies the
  // failure result.
  std::optional<OperationResult> result;
  const QMetaObject::Connection finished = QObject::connect(
      &operation, &Operation::Finished, [&result](const OperationResult& end) { result = end; });
  const bool started = operation.Start();
  EXPECT_TRUE(started) << "cannot start " << what.toStdString();
  if (started && !WaitFor([&result] { return result.has_value(); }, what, limit_ms)) {
    operation.Stop();
    WaitFor([&result] { return result.has_value(); }, what + " after a stop", kEndAfterStopMs);
  }
  // The lambda holds a reference to the local result, so it must not fire after this function
  // returns.
  QObject::disconnect(finished);
  return result.value_or(OperationResult::Failure(what, QStringLiteral("no end")));
}

}  // namespace kelvane::testing
