#pragma once

#include "core/run/shell_opener.h"

namespace kelvane {

// Opens files and addresses with the desktop's associated program.
class DesktopOpener : public ShellOpener {
 public:
  bool Open(const QString& target) override;
};

}  // namespace kelvane
