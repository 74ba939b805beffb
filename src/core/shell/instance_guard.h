#pragma once

namespace kelvane {

// Tells whether this is the only running instance of the program.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
  // True when this process may run: no other instance holds the claim.
  virtual bool TryClaim() = 0;
};

}  // namespace kelvane
