/*
 * Each BusyPointer captures the display installed when it is made, shows the pointer through it
 * and restores it on destruction; with none installed it does nothing.
 */
#include "core/run/busy_pointer.h"

namespace kelvane {
namespace {

PointerDisplay* installed_display = nullptr;

}  // namespace

void InstallPointerDisplay(PointerDisplay* display) { installed_display = display; }

BusyPointer::BusyPointer(PointerDisplay::Kind kind) : display_(installed_display) {
  if (display_ != nullptr) display_->ShowBusy(kind);
}

BusyPointer::~BusyPointer() {
  if (display_ != nullptr) display_->Restore();
}

}  // namespace kelvane
