#pragma once

#include <QString>

namespace kelvane {

// The setup window's state exists before the window is ever shown: the
// first-run e-mail prompt creates it hidden, which runs its load steps.
class SetupStateHook {
 public:
  virtual ~SetupStateHook() = default;
  // Creates the state (running its load steps) unless it exists; then puts
  // `email` into its e-mail box.
  virtual void CreateHidden(const QString& email) = 0;
};

}  // namespace kelvane
