/*
 * Computes the main window's geometry in twips, one layout pass at a time. LayOutWindow corrects
 * the outer window, decides the tray action, sizes the top panes shared by every view, then hands
 * off to the placer for the view mode. Each placer sets the lists, browser and splitter, and
 * LayOutFiles then places the downloaded-files band and the optional queue beneath them.
 * PaneLayout carries splitter positions from pass to pass, and -1 in a splitter coordinate asks
 * for its default. The drag and drop functions move the splitters between passes, and the drops
 * keep them within bounds.
 */
#include "core/shell/layout.h"

#include <algorithm>

namespace kelvane {
namespace {

constexpr double kScreenMargin = 100;

// A control refuses a negative size and keeps the one it had.
void SetSize(TwipRect& rect, double width, double height) {
  if (width >= 0) rect.width = width;
  if (height >= 0) rect.height = height;
}

void PlaceRect(TwipRect& rect, double left, double top, double width, double height) {
  rect.left = left;
  rect.top = top;
  SetSize(rect, width, height);
}

TrayAction DecideTray(const LayoutInput& input, bool* hide_window) {
  // Only a stored value of exactly "1" lets the tray change; any other value leaves it as it is.
  if (input.tray_setting != QLatin1String("1")) return TrayAction::Unchanged;
  // A window that is not minimised hides the tray icon; a minimised one shows the icon and hides
  // the window.
  if (input.show_state != WindowShowState::Minimized) return TrayAction::Hide;
  // Hiding the window with no tray to bring it back would lose it.
  if (!input.tray_available) return TrayAction::Unchanged;
  *hide_window = true;
  return TrayAction::Show;
}

TwipRect AvailableArea(const LayoutInput& input) {
  // An area with no positive width or height falls back to the whole screen, starting at the
  // origin.
  if (input.available.width > 0 && input.available.height > 0) return input.available;
  return TwipRect{0, 0, input.screen_width, input.screen_height};
}

void KeepOnScreen(const LayoutInput& input, TwipRect& window) {
  const TwipRect area = AvailableArea(input);
  const double left = area.left + kScreenMargin;
  const double top = area.top + kScreenMargin;
  // Left and top stay at least 100 inside the area, and a start within 100 of the far edge snaps
  // back to the near margin; e.g. an area 15000 wide with left 14950 gives left 100.
  if (window.left < left) window.left = left;
  if (window.top < top) window.top = top;
  if (window.top >= area.top + area.height - kScreenMargin) window.top = top;
  if (window.left >= area.left + area.width - kScreenMargin) window.left = left;
}

// One axis of FitOnArea: `start` and `length` of the window, `extra` of its frame.
void FitAxis(double& start, double& length, double extra, double minimum, double area_start,
             double area_length) {
  // Shrinks the window, frame included, but never below the minimum, then slides it back so its
  // far edge fits, and finally keeps its start inside the area. E.g. area 0..10000, frame 100,
  // length 12000 at 500: the length becomes 9900, and the start becomes 0.
  if (length + extra > area_length) length = std::max(minimum, area_length - extra);
  if (start + length + extra > area_start + area_length)
    start = area_start + area_length - length - extra;
  if (start < area_start) start = area_start;
}

// The address box fills the top frame's width up to the preview picture,
// centred in the frame's height.
void LayOutAddressBox(PaneLayout& p, double w, double box_height) {
  // A frame 9000 wide gives right 7880 and a box 7760 wide; a negative width is ignored by
  // SetSize, so a very narrow frame keeps the old one.
  const double left = 120;
  const double right = w - 1000 - 120;  // the preview picture's left, and a gap
  p.address_box.left = left;
  p.address_box.height = box_height;
  // A box taller than the frame sits at its top instead of going above it.
  p.address_box.top = std::max(0.0, (p.top_frame.height - box_height) / 2);
  SetSize(p.address_box, right - left, -1);
}

constexpr double kQueueSplitterWidth = 100;

// With the transfer queue shown, the downloaded files take the left part of
// their band and the queue the rest, past a splitter.
void LayOutFiles(PaneLayout& p, const LayoutInput& in, double w, double h) {
  double files_width = w - 200;
  p.queue_visible = in.queue_shown;
  if (in.queue_shown) {
    // The first pass puts the splitter at 35% of the width; the drop bounds then apply, and later
    // passes keep that position.
    if (p.queue_splitter.left < 0) p.queue_splitter.left = w * 0.35;
    QueueSplitterDrop(p, w);
    // The files end 90 before the splitter; e.g. w 10000 puts the splitter at 3500 and makes the
    // files 3410 wide.
    files_width = p.queue_splitter.left - 40 - 50;
  }
  p.files_header.left = 40;
  SetSize(p.files_header, files_width, p.files_header.height);
  // The list runs from 10 below its header to 700 above the status bar; e.g. h 9000, header top
  // 6000 and height 255 give 9000 - 7235 = 1765.
  PlaceRect(p.files_list, 40, p.files_header.top + p.files_header.height + 10, files_width,
            h - (kStatusBarHeight + p.files_header.top + p.files_header.height + 10 + 700));
  if (!in.queue_shown) return;
  // The splitter and the queue both span the header and the list together, as one band.
  const double band = p.files_list.top + p.files_list.height - p.files_header.top;
  PlaceRect(p.queue_splitter, p.queue_splitter.left, p.files_header.top, kQueueSplitterWidth,
            band);
  const double queue_left = p.queue_splitter.left + kQueueSplitterWidth + 50;
  PlaceRect(p.queue_view, queue_left, p.files_header.top, w - 160 - queue_left, band);
}

void LayOutElementsOnly(PaneLayout& p, const LayoutInput& in, double w, double h) {
  p.splitter_bar_visible = false;
  p.elements_list_visible = true;
  p.browser_visible = false;  // nor reached with Tab
  SetSize(p.browser_view, 0, 0);
  // The list starts at 1825, below the top panes, and takes half the height; the files band begins
  // 100 below it.
  PlaceRect(p.elements_list, 40, 1825, w - 200, h * 0.5);
  p.files_header.top = p.elements_list.top + p.elements_list.height + 100;
  LayOutFiles(p, in, w, h);
}

void LayOutBrowserOnly(PaneLayout& p, const LayoutInput& in, double w, double h) {
  PlaceRect(p.browser_view, 40, 1825, w - 200, h * 0.5);
  // During an FTP transfer, the browser keeps whatever visibility it had.
  if (!in.ftp_transfer_active) p.browser_visible = true;
  p.elements_list_visible = false;
  p.splitter_bar_visible = false;
  p.files_header.top = p.browser_view.top + p.browser_view.height + 100;
  LayOutFiles(p, in, w, h);
}

void LayOutHorizontal(PaneLayout& p, const LayoutInput& in, double w, double h) {
  p.splitter_bar_visible = true;
  // LayOutWindow resets the top to -1 unless keep_splitter is set, so the bar then returns to 45%
  // of the height.
  if (p.splitter_bar.top == -1) p.splitter_bar.top = h * 0.45;
  p.splitter_bar.left = p.elements_list.left;
  SetSize(p.splitter_bar, w - 200, 10);
  p.splitter_pointer = SplitterPointer::NorthSouth;
  if (!in.ftp_transfer_active) p.browser_visible = true;
  p.elements_list_visible = true;
  // Height top - 1800 from 1710 ends the list 90 above the bar.
  PlaceRect(p.elements_list, 10, 1710, w - 200, p.splitter_bar.top - 1800);
  PlaceRect(p.browser_view, 10, p.splitter_bar.top + p.splitter_bar.height + 50, w - 175,
            p.browser_view.height);
  // The browser stretches from below the bar to 50 above the files band, which starts 2500 above
  // the window's bottom.
  p.files_header.top = h - 2500;
  SetSize(p.browser_view, p.browser_view.width, p.files_header.top - p.browser_view.top - 50);
  LayOutFiles(p, in, w, h);
}

void LayOutVertical(PaneLayout& p, const LayoutInput& in, double w, double h) {
  p.splitter_bar_visible = true;
  SetSize(p.splitter_bar, 200, p.splitter_bar.height);
  p.splitter_bar.top = p.elements_list.top;
  // Only left has a default here; LayOutWindow never resets it, so a dragged vertical splitter
  // keeps its place.
  if (p.splitter_bar.left == -1) p.splitter_bar.left = w / 2 - 75.0 / 2;
  p.splitter_pointer = SplitterPointer::EastWest;
  if (!in.ftp_transfer_active) p.browser_visible = true;
  p.elements_list_visible = true;
  // The list fills the space left of the splitter less 100; the bar then takes the list's height,
  // and the browser fills the rest on the right.
  PlaceRect(p.elements_list, 40, 1825, p.splitter_bar.left - 100, h * 0.5);
  SetSize(p.splitter_bar, p.splitter_bar.width, p.elements_list.height);
  PlaceRect(p.browser_view, p.splitter_bar.left + p.splitter_bar.width + 100, p.elements_list.top,
            w - p.elements_list.width - p.splitter_bar.width - 350, p.elements_list.height);
  p.files_header.top = p.browser_view.top + p.browser_view.height + 100;
  LayOutFiles(p, in, w, h);
}

}  // namespace

LayoutResult LayOutWindow(const LayoutInput& input, PaneLayout& p) {
  LayoutResult result;
  result.window = input.window;
  result.tray = DecideTray(input, &result.hide_window);
  // A minimised window gets only the tray decision; the panes are left as they were.
  if (input.show_state == WindowShowState::Minimized) return result;

  TwipRect& window = result.window;
  // Margins and fitting apply only to a normal window, while the minimum size applies to every
  // window that is not minimised.
  if (input.show_state == WindowShowState::Normal) KeepOnScreen(input, window);
  if (window.width < kMinWindowWidth) window.width = kMinWindowWidth;
  if (window.height < kMinWindowHeight) window.height = kMinWindowHeight;
  if (input.show_state == WindowShowState::Normal)
    FitOnArea(window, input.frame, AvailableArea(input));
  const double w = window.width;
  const double h = window.height;

  // The status panel shrinks to 45% of the width when a progress line shares the bar; otherwise it
  // takes 80%.
  p.status_panel_width = w * (input.progress_line_shown ? 0.45 : 0.8);
  SetSize(p.search_header, w, p.search_header.height);
  SetSize(p.elements_header, w, p.elements_header.height);
  SetSize(p.top_frame, w, p.top_frame.height);
  LayOutAddressBox(p, w, input.address_box_height);
  if (!input.keep_splitter) p.splitter_bar.top = -1;

  switch (input.view_mode) {
    case ViewMode::ElementsOnly:
      LayOutElementsOnly(p, input, w, h);
      break;
    case ViewMode::BrowserOnly:
      LayOutBrowserOnly(p, input, w, h);
      break;
    case ViewMode::Horizontal:
      LayOutHorizontal(p, input, w, h);
      break;
    case ViewMode::Vertical:
      LayOutVertical(p, input, w, h);
      break;
    default:
      break;  // no view: only the parts common to all views
  }

  // The progress bar sits 200 from the right edge, and the preview sits 1000 from it, the gap
  // LayOutAddressBox leaves.
  p.progress_bar.left = w - p.progress_bar.width - 200;
  p.progress_bar.top = p.elements_header.top + 30;
  p.preview_picture.left = w - 1000;
  return result;
}

void FitOnArea(TwipRect& window, const TwipRect& frame, const TwipRect& available) {
  FitAxis(window.left, window.width, frame.width, kMinWindowWidth, available.left,
          available.width);
  FitAxis(window.top, window.height, frame.height, kMinWindowHeight, available.top,
          available.height);
}

void SplitterDrag(PaneLayout& p, double x, double y) {
  if (p.splitter_pointer == SplitterPointer::NorthSouth) {
    p.splitter_bar.top += y;
    // A bar dragged below the files header jumps to 1000 above it.
    if (p.splitter_bar.top > p.files_header.top) p.splitter_bar.top = p.files_header.top - 1000;
  } else if (p.splitter_pointer == SplitterPointer::EastWest) {
    p.splitter_bar.left += x;
  }
}

void SplitterDrop(PaneLayout& p, double window_width, double status_top) {
  // The bounds are applied in order, so in a small window the right and bottom limits, applied
  // last, win.
  if (p.splitter_bar.left < 1000) p.splitter_bar.left = 1000;
  if (p.splitter_bar.left > window_width - 1000) p.splitter_bar.left = window_width - 1000;
  if (p.splitter_bar.top < 2300) p.splitter_bar.top = 2300;
  if (p.splitter_bar.top > status_top - 1000) p.splitter_bar.top = status_top - 1000;
}

void QueueSplitterDrag(PaneLayout& p, double x) { p.queue_splitter.left += x; }

void QueueSplitterDrop(PaneLayout& p, double window_width) {
  // The upper bound never drops below 1500, so clamp always gets lo <= hi; e.g. w 10000 allows
  // 1500..7500.
  p.queue_splitter.left = std::clamp(p.queue_splitter.left, 1500.0,
                                     std::max(1500.0, window_width - 2500));
}

}  // namespace kelvane
