#include "core/run/operation.h"

#include <QMetaObject>

namespace kelvane {

Operation::Operation(Operations& operations, QObject* parent)
    : QObject(parent), operations_(operations) {}

Operation::~Operation() { operations_.Unregister(this); }

bool Operation::Start() {
  if (scope_) return false;
  finishing_ = false;
  halted_ = false;
  scope_.emplace(operations_);
  operations_.Register(this);
  Begin();
  return true;
}

void Operation::Stop() {
  if (!scope_ || finishing_ || halted_) return;
  halted_ = true;
  scope_->Context().RequestStop();
  Halt();
}

void Operation::Finish(const OperationResult& result) {
  if (!scope_ || finishing_) return;
  finishing_ = true;
  // Emitted from the event loop: whoever started the operation has returned
  // from Start() and sees the end as a fresh event, never inside its own call.
  QMetaObject::invokeMethod(
      this,
      [this, result] {
        operations_.Unregister(this);
        scope_.reset();
        finishing_ = false;
        emit Finished(result);
      },
      Qt::QueuedConnection);
}

bool Operation::Stopped() const { return operations_.StopRequested(); }

const OperationContext& Operation::Context() const { return operations_.Current(); }

}  // namespace kelvane
