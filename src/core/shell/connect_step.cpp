/*
 * Runs Connect as a sequence: AddressOpen on the box's address, then ElementSizes when the open
 * succeeded and page sizes are shown. step_ routes each child's Finished signal and Halt to the
 * right child, and End closes every path.
 */
#include "core/shell/connect_step.h"

#include "core/harvest/address_box.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_texts.h"
#include "core/setup/setup_controller.h"
#include "core/shell/address_open.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

ConnectStep::ConnectStep(ShellController& shell, AddressBox& address_box, AddressOpen& open,
                         ElementSizes& sizes, QObject* parent)
    : Operation(shell.RunningOperations(), parent),
      shell_(shell),
      address_box_(address_box),
      open_(open),
      sizes_(sizes) {
  // A Finished signal from a run that was not started here is ignored by the step_ check.
  connect(&open_, &AddressOpen::Finished, this, [this](const OperationResult& result) {
    if (step_ == Step::Open) Opened(result);
  });
  connect(&sizes_, &ElementSizes::Finished, this, [this](const OperationResult&) {
    // The open's result is the outcome, and the sizes' result is dropped.
    if (step_ == Step::Sizes) End(opened_);
  });
}

void ConnectStep::Begin() {
  if (address_box_.Text().isEmpty()) {
    shell_.Prompts().Message(kEnterWebAddress);
    return End(OperationResult::Failure(QString(), kEnterWebAddress));
  }
  shell_.Page().address = address_box_.Text();
  step_ = Step::Open;
  open_.Start();
}

void ConnectStep::Opened(const OperationResult& result) {
  opened_ = result;
  if (result.IsFailed() || result.IsStopped() || Stopped() || !ShowPageSizes(shell_.Store()))
    return End(result);
  step_ = Step::Sizes;
  sizes_.Start();
}

void ConnectStep::Halt() {
  if (step_ == Step::Open) open_.Stop();
  if (step_ == Step::Sizes) sizes_.Stop();
}

void ConnectStep::End(const OperationResult& result) {
  step_ = Step::Idle;
  // Runs on every ending, including the empty-address refusal.
  shell_.SplitterDrop();
  Finish(Stopped() ? OperationResult::Stopped(result.item) : result);
}

}  // namespace kelvane
