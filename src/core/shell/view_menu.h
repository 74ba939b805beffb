#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace kelvane {

// The Window menu's view items and the Display drop-down's two entries.
struct ViewMenuState {
  bool browse_checked = false;  // menuBrowse
  bool code_checked = false;    // menuCode
  bool horiz_checked = false;   // menuHoriz
  bool vert_checked = false;    // menuVert
  bool horiz_enabled = false;
  bool vert_enabled = false;
  QString display_browser = QStringLiteral("  &Browser");
  QString display_elements = QStringLiteral("  &Elements");

  bool operator==(const ViewMenuState&) const = default;
};

// What the view operations change besides the menu.
struct ViewContext {
  ViewMenuState& menu;
  quint8& view_mode;
  double& splitter_left;
  std::function<void()> layout_pass;
};

void ToggleBrowser(ViewContext& view);
void ToggleElements(ViewContext& view);
void SplitHorizontal(ViewContext& view);
void SplitVertical(ViewContext& view);

// Routes a Display entry by its current text; any other text does nothing.
void DisplayEntryClicked(ViewContext& view, const QString& entry_text);

}  // namespace kelvane
