#pragma once

#include <QString>

namespace kelvane {

// Opens a file or an address with the desktop; false when it could not.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual bool Open(const QString& target) = 0;
};

}  // namespace kelvane
