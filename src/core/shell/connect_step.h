#pragma once

#include "core/run/operation.h"

namespace kelvane {

class AddressBox;
class AddressOpen;
class ElementSizes;
class ShellController;

// The connect step of the address box (Enter, a pick from its list, Connect):
// opens the address typed there, then, when the page sizes are to be shown
// and the open neither failed nor stopped, checks the sizes; ends with the
// open's result and the splitter's layout step.
class ConnectStep : public Operation {
  Q_OBJECT

 public:
  ConnectStep(ShellController& shell, AddressBox& address_box, AddressOpen& open,
              ElementSizes& sizes, QObject* parent = nullptr);

 protected:
  void Begin() override;
  void Halt() override;

 private:
  enum class Step { Idle, Open, Sizes };

  void Opened(const OperationResult& result);
  void End(const OperationResult& result);

  ShellController& shell_;
  AddressBox& address_box_;
  AddressOpen& open_;
  ElementSizes& sizes_;
  Step step_ = Step::Idle;
  OperationResult opened_;
};

}  // namespace kelvane
