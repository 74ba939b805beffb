#pragma once

#include "core/run/busy_pointer.h"

namespace kelvane {

// Shows the busy pointer over the whole application for as long as it lives
// installed: from its construction to its destruction.
class OverrideCursorDisplay : public PointerDisplay {
 public:
  OverrideCursorDisplay();
  ~OverrideCursorDisplay() override;
  OverrideCursorDisplay(const OverrideCursorDisplay&) = delete;
  OverrideCursorDisplay& operator=(const OverrideCursorDisplay&) = delete;

  void ShowBusy(Kind kind) override;
  void Restore() override;
};

}  // namespace kelvane
