#pragma once

namespace kelvane {

// Where the busy mouse pointer is shown. The window installs one; kelvane-cli
// and the core tests have none, and then nothing is shown.
class PointerDisplay {
 public:
  enum class Kind { kWaiting, kWorking };  // the pointer alone, or the arrow with it
  virtual ~PointerDisplay() = default;
  virtual void ShowBusy(Kind kind) = 0;
  virtual void Restore() = 0;
};

// The display every BusyPointer uses from now on; nullptr for none.
void InstallPointerDisplay(PointerDisplay* display);

// Shows the busy mouse pointer for its lifetime.
class BusyPointer {
 public:
  explicit BusyPointer(PointerDisplay::Kind kind = PointerDisplay::Kind::kWaiting);
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  PointerDisplay* display_;
};

}  // namespace kelvane
