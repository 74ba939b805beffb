#pragma once

#include <QString>
#include <QtGlobal>

#include "core/run/twips.h"
#include "core/run/view_mode.h"

namespace kelvane {

enum class SplitterPointer { Default, NorthSouth, EastWest };

// The geometry of the main window's panes, client coordinates in twips.
// A pass reads some of the current values (the splitter follows the list),
// so the state is carried from one pass to the next.
struct PaneLayout {
  TwipRect search_header{0, 600, 0, 255};
  TwipRect top_frame{0, 840, 0, 580};
  TwipRect preview_picture{0, 50, 615, 495};  // inside top_frame
  TwipRect address_box{120, 120, 4455, 315};   // inside top_frame
  TwipRect elements_header{0, 1440, 0, 255};
  TwipRect progress_bar{0, 0, 2655, 195};
  TwipRect elements_list{40, 1825, 0, 0};
  TwipRect splitter_bar{-1, -1, 0, 0};  // -1 asks for the default position
  TwipRect browser_view{0, 0, 0, 0};
  TwipRect files_header{0, 0, 0, 255};
  TwipRect files_list{0, 0, 0, 0};
  // The transfer queue beside the downloaded files, past its own splitter.
  TwipRect queue_splitter{-1, 0, 0, 0};  // -1 asks for the default position
  TwipRect queue_view{0, 0, 0, 0};
  bool queue_visible = false;
  double status_panel_width = 0;
  bool elements_list_visible = true;
  bool splitter_bar_visible = false;
  bool browser_visible = true;
  SplitterPointer splitter_pointer = SplitterPointer::Default;
};

enum class TrayAction { Unchanged, Show, Hide };

// What a layout pass reads besides the pane state.
struct LayoutInput {
  TwipRect window;  // outer geometry: W and H are its width and height
  WindowShowState show_state = WindowShowState::Normal;
  double screen_width = 0;
  double screen_height = 0;
  // The free part of the screen; empty means the whole screen.
  TwipRect available;
  // The frame's extra width and height (only width and height are read).
  TwipRect frame;
  ViewMode view_mode = ViewMode::ElementsOnly;
  bool keep_splitter = false;
  bool ftp_transfer_active = false;
  bool progress_line_shown = false;  // a retrieval's progress line shares the status bar
  QString tray_setting;        // the stored `Tray` value, read afresh on every pass
  bool tray_available = true;  // without a tray a minimised window must stay reachable
  double address_box_height = 315;  // what the box needs for its font and style
  bool queue_shown = false;  // the transfer queue pane
};

struct LayoutResult {
  TwipRect window;  // the outer geometry after margins and minimum size
  TrayAction tray = TrayAction::Unchanged;
  bool hide_window = false;
};

constexpr double kStatusBarHeight = 270;
constexpr double kMinWindowWidth = 7245;
constexpr double kMinWindowHeight = 6870;

// Moves a normal window, and shrinks it if it must (not below the minimum
// size), so that the whole of it, frame included, lies on `available`.
void FitOnArea(TwipRect& window, const TwipRect& frame, const TwipRect& available);

// The layout pass. Updates `panes` and returns the window's corrected geometry
// and what happens to the tray icon. Leaves KeepSplitter to the caller, which
// clears it after the pass.
LayoutResult LayOutWindow(const LayoutInput& input, PaneLayout& panes);

// Dragging: the splitter follows the pointer's offset (x, y) within itself.
void SplitterDrag(PaneLayout& panes, double x, double y);

// The drop: bounds the splitter; the caller then sets KeepSplitter and runs a pass.
// `status_top` is the status bar's top in client coordinates.
void SplitterDrop(PaneLayout& panes, double window_width, double status_top);

// Dragging the transfer queue's splitter by `x`, and its drop, which bounds it.
void QueueSplitterDrag(PaneLayout& panes, double x);
void QueueSplitterDrop(PaneLayout& panes, double window_width);

}  // namespace kelvane
