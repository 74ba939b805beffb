#include <QtCore/qresource.h>

#include "gui/twip_units.h"

// Q_INIT_RESOURCE has to be used outside any namespace.
static void InitKelvaneResources() { Q_INIT_RESOURCE(kelvane); }

namespace kelvane {

void LoadGuiResources() {
  static const bool loaded = [] {
    InitKelvaneResources();
    return true;
  }();
  (void)loaded;
}

}  // namespace kelvane
