#pragma once

#include <QtGlobal>

namespace kelvane {

// Which panes the main window shows. The numbers are the stored form
// (setting "EnableBrowser"); a stored value outside them lays out no view.
enum class ViewMode : quint8 {
  ElementsOnly = 0,
  BrowserOnly = 1,
  Horizontal = 2,  // browser above the elements
  Vertical = 3,    // browser beside the elements
  None = 255,      // not chosen yet
};

}  // namespace kelvane
