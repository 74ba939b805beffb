#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

#include "core/run/view_mode.h"

namespace kelvane {

// The Display drop-down's two entries: check items that mirror menuBrowse and
// menuViewElements.
enum class DisplayEntry { Browser, Elements };
inline const QString kDisplayBrowserCaption = QStringLiteral("&Browser");
inline const QString kDisplayElementsCaption = QStringLiteral("&Elements");

// The Window menu's view items; the Display entries show browse_checked and
// elements_checked.
struct ViewMenuState {
  bool browse_checked = false;  // menuBrowse
  bool elements_checked = false;  // menuViewElements
  bool horiz_checked = false;   // menuHoriz
  bool vert_checked = false;    // menuVert
  bool horiz_enabled = false;
  bool vert_enabled = false;

  bool operator==(const ViewMenuState&) const = default;
};

// What the view operations change besides the menu.
struct ViewContext {
  ViewMenuState& menu;
  ViewMode& view_mode;
  double& splitter_left;
  std::function<void()> layout_pass;
};

void ToggleBrowser(ViewContext& view);
void ToggleElements(ViewContext& view);
void SplitHorizontal(ViewContext& view);
void SplitVertical(ViewContext& view);

void DisplayEntryClicked(ViewContext& view, DisplayEntry entry);

}  // namespace kelvane
