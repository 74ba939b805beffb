#pragma once

namespace kelvane {

// Shows the busy mouse pointer for its lifetime. Without a graphical
// application (the core tests) it does nothing.
class BusyPointer {
 public:
  BusyPointer();
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace kelvane
