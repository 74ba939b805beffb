#pragma once

namespace kelvane {

// The arrow-with-hourglass pointer for as long as the object lives; nothing
// without a gui application.
class HourglassPointer {
 public:
  HourglassPointer();
  ~HourglassPointer();
  HourglassPointer(const HourglassPointer&) = delete;
  HourglassPointer& operator=(const HourglassPointer&) = delete;

 private:
  bool set_ = false;
};

}  // namespace kelvane
