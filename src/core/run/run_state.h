#pragma once

#include <QString>

#include "core/run/operations.h"
#include "core/run/user_settings.h"

namespace kelvane {

// The state that the whole run shares. One instance is owned by the program's
// top-level object and handed to every component by reference.
struct RunState {
  UserSettings settings;
  Operations operations;  // the running operation, its stop
  QString CurrentAddress;
  QString PageSource;
  bool KeepSplitter = false;
};

}  // namespace kelvane
