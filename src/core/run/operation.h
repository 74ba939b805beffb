#pragma once

#include <QObject>
#include <optional>

#include "core/run/operation_result.h"
#include "core/run/operations.h"

namespace kelvane {

// A long piece of work that advances in slots on the event loop: Start()
// begins it and returns at once; Finished is emitted exactly once when it
// ends, from the event loop and never inside Start() or Stop(). Stop() asks it
// to end soon; it still ends with Finished (stopped).
//
// Started while no operation runs it gets a fresh context; started by another
// operation (the crawl of a connect, an item of a batch) it shares that one's
// context, so a stop reaches every level.
class Operation : public QObject {
  Q_OBJECT

 public:
  explicit Operation(Operations& operations, QObject* parent = nullptr);
  ~Operation() override;

  // False, and nothing starts, while this operation runs.
  bool Start();
  // Asks the running operation to end; nothing happens when it does not run
  // or has been asked already. The run's stop (Operations::RequestStop) asks
  // every operation that runs.
  void Stop();
  bool Running() const { return scope_.has_value(); }

 signals:
  void Finished(const OperationResult& result);

 protected:
  // The work's first step. It may call Finish at once.
  virtual void Begin() = 0;
  // Cancels what is under way so that the work soon ends with Finish. The
  // stop is already recorded in the context when this runs.
  virtual void Halt() {}
  // Ends the work; later calls are ignored until the next Start.
  void Finish(const OperationResult& result);
  // The stop of the running operation (this one's or an outer one's).
  bool Stopped() const;
  const OperationContext& Context() const;
  Operations& operations() const { return operations_; }

 private:
  Operations& operations_;
  std::optional<OperationScope> scope_;
  bool finishing_ = false;
  bool halted_ = false;  // Halt has run in this run
};

}  // namespace kelvane
