#pragma once

#include <QObject>
#include <functional>

#include "core/shell/operation_result.h"

namespace kelvane {

class Operation;
class Operations;

// Runs the operations a user starts (a connect, a batch, a size check, a
// save), one at a time: a second start while one runs is refused, the run is
// marked busy for as long as one runs, and Stop goes to the one that runs.
class OperationRunner : public QObject {
  Q_OBJECT

 public:
  // `busy_changed` hears true when an operation starts and false when it has
  // ended (the window greys its commands meanwhile); it may be empty.
  OperationRunner(Operations& operations, std::function<void(bool)> busy_changed,
                  QObject* parent = nullptr);

  // Starts `operation`; false, and nothing starts, while another one runs.
  bool Run(Operation& operation);
  void StopRunning();
  bool Busy() const { return running_ != nullptr; }

 signals:
  // The operation started by Run has ended, after its own Finished.
  void Ended(const OperationResult& result);

 private:
  Operations& operations_;
  std::function<void(bool)> busy_changed_;
  Operation* running_ = nullptr;
};

}  // namespace kelvane
