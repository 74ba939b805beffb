#pragma once

#include <QString>

namespace kelvane {

// The page the user connected to: its address (the base of what the lists
// say) and, once read, its source (what the e-mail save walks).
struct CurrentPage {
  QString address;
  QString source;
};

}  // namespace kelvane
