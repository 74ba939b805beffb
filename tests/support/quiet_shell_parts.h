#pragma once

#include <QString>

#include "core/lists/type_icons.h"
#include "core/run/shell_opener.h"
#include "core/shell/instance_guard.h"

namespace kelvane::testing {

// The parts of the shell that reach the desktop, doing nothing: no icons
// (NoTypeIcons), any
// number of instances, and nothing opened.
class NoGuard : public InstanceGuard {
 public:
  bool TryClaim() override { return true; }
};

class NoOpener : public ShellOpener {
 public:
  bool Open(const QString&) override { return true; }
};

}  // namespace kelvane::testing
