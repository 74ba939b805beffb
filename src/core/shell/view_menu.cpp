/*
 * Keeps the Window menu's Browser, Elements and split check items in step with the view mode, and
 * runs a layout pass after each change that alters the mode. Each toggle flips its check item,
 * puts it back when that would leave no pane checked, enables the split items when a pane is
 * turned on and disables them when one is turned off. The split handlers check one split item,
 * clear the other and reset the splitter. Display entries call the same toggles, so both menus
 * edit one ViewMenuState.
 */
#include "core/shell/view_menu.h"

namespace kelvane {
namespace {

void EnableSplitItems(ViewMenuState& menu, bool enabled) {
  menu.horiz_enabled = enabled;
  menu.vert_enabled = enabled;
}

void TakeCheckedSplit(ViewContext& view) {
  if (view.menu.horiz_checked) view.view_mode = 2;
  if (view.menu.vert_checked) view.view_mode = 3;
}

}  // namespace

void ToggleBrowser(ViewContext& view) {
  ViewMenuState& menu = view.menu;
  menu.browse_checked = !menu.browse_checked;
  if (menu.browse_checked) {
    view.view_mode = 1;
    EnableSplitItems(menu, true);
    // With no split chosen yet, horizontal becomes the default.
    if (!menu.horiz_checked && !menu.vert_checked) SplitHorizontal(view);
    TakeCheckedSplit(view);
    view.layout_pass();
  } else if (!menu.elements_checked) {
    // The last pane shown cannot be switched off.
    menu.browse_checked = true;
  } else {
    view.view_mode = 0;
    EnableSplitItems(menu, false);
    view.layout_pass();
  }
}

void ToggleElements(ViewContext& view) {
  ViewMenuState& menu = view.menu;
  menu.elements_checked = !menu.elements_checked;
  if (menu.elements_checked) {
    view.view_mode = 0;
    EnableSplitItems(menu, true);
    // Restores the mode of the split still checked; with none checked the mode stays 0.
    TakeCheckedSplit(view);
    view.layout_pass();
  } else if (!menu.browse_checked) {
    menu.elements_checked = true;
  } else {
    view.view_mode = 1;
    EnableSplitItems(menu, false);
    view.layout_pass();
  }
}

void SplitHorizontal(ViewContext& view) {
  view.view_mode = 2;
  view.menu.horiz_checked = true;
  view.menu.vert_checked = false;
  view.splitter_left = -1;
  view.layout_pass();
}

void SplitVertical(ViewContext& view) {
  view.view_mode = 3;
  view.menu.vert_checked = true;
  view.menu.horiz_checked = false;
  view.splitter_left = -1;
  view.layout_pass();
}

void DisplayEntryClicked(ViewContext& view, DisplayEntry entry) {
  if (entry == DisplayEntry::Browser) ToggleBrowser(view);
  if (entry == DisplayEntry::Elements) ToggleElements(view);
}

}  // namespace kelvane
