#pragma once

#include <QIcon>
#include <QString>

#include "core/lists/type_icons.h"
#include "core/run/shell_opener.h"
#include "core/shell/instance_guard.h"

namespace kelvane::testing {

// The parts of the shell that reach the desktop, doing nothing: no icons, any
// number of instances, and nothing opened.
class NullIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return {}; }
  QIcon ExtractTypeIcon(const QString&) override { return {}; }
};

class NoGuard : public InstanceGuard {
 public:
  bool TryClaim() override { return true; }
};

class NoOpener : public ShellOpener {
 public:
  bool Open(const QString&) override { return true; }
};

}  // namespace kelvane::testing
