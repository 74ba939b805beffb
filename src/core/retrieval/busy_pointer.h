#pragma once

namespace kelvane {

// The arrow-with-hourglass pointer for as long as the object lives; nothing
// without a gui application.
class BusyPointer {
 public:
  BusyPointer();
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  bool set_ = false;
};

}  // namespace kelvane
