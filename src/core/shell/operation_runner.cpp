/*
 * Lets one user-started operation run at a time, counting both its own run and any run that
 * Operations reports. It calls busy_changed with true before Start and with false when that
 * operation's Finished arrives, then emits Ended.
 */
#include "core/shell/operation_runner.h"

#include "core/shell/operation.h"

namespace kelvane {

OperationRunner::OperationRunner(Operations& operations, std::function<void(bool)> busy_changed,
                                 QObject* parent)
    : QObject(parent), operations_(operations), busy_changed_(std::move(busy_changed)) {}

bool OperationRunner::Run(Operation& operation) {
  // A run known to Operations but not started here also blocks a new one.
  if (running_ != nullptr || operations_.Running()) return false;
  running_ = &operation;
  connect(&operation, &Operation::Finished, this,
          [this, &operation](const OperationResult& result) {
            // Finished from an operation this runner no longer tracks is ignored.
            if (running_ != &operation) return;
            // Each Run adds a fresh connection, so dropping this one keeps a later Run of the same
            // operation from firing twice.
            disconnect(&operation, &Operation::Finished, this, nullptr);
            running_ = nullptr;
            if (busy_changed_) busy_changed_(false);
            emit Ended(result);
          });
  // Busy is reported before Start, so a Finished that Start emits at once reports false after this
  // true.
  if (busy_changed_) busy_changed_(true);
  operation.Start();
  return true;
}

void OperationRunner::StopRunning() {
  // The stop request goes to Operations even when nothing was started through this runner.
  operations_.RequestStop();
  if (running_ != nullptr) running_->Stop();
}

}  // namespace kelvane
