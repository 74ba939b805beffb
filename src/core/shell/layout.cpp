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
  if (input.tray_setting != QLatin1String("1")) return TrayAction::Unchanged;
  if (input.show_state != WindowShowState::Minimized) return TrayAction::Hide;
  // Hiding the window with no tray to bring it back would lose it.
  if (!input.tray_available) return TrayAction::Unchanged;
  *hide_window = true;
  return TrayAction::Show;
}

TwipRect AvailableArea(const LayoutInput& input) {
  if (input.available.width > 0 && input.available.height > 0) return input.available;
  return TwipRect{0, 0, input.screen_width, input.screen_height};
}

void KeepOnScreen(const LayoutInput& input, TwipRect& window) {
  const TwipRect area = AvailableArea(input);
  const double left = area.left + kScreenMargin;
  const double top = area.top + kScreenMargin;
  if (window.left < left) window.left = left;
  if (window.top < top) window.top = top;
  if (window.top >= area.top + area.height - kScreenMargin) window.top = top;
  if (window.left >= area.left + area.width - kScreenMargin) window.left = left;
}

// One axis of FitOnArea: `start` and `length` of the window, `extra` of its frame.
void FitAxis(double& start, double& length, double extra, double minimum, double area_start,
             double area_length) {
  if (length + extra > area_length) length = std::max(minimum, area_length - extra);
  if (start + length + extra > area_start + area_length)
    start = area_start + area_length - length - extra;
  if (start < area_start) start = area_start;
}

void LayOutFiles(PaneLayout& p, double w, double h) {
  p.lblFiles.left = 40;
  SetSize(p.lblFiles, w - 200, p.lblFiles.height);
  PlaceRect(p.lstFiles, 40, p.lblFiles.top + p.lblFiles.height + 10, w - 200,
            h - (kStatusBarHeight + p.lblFiles.top + p.lblFiles.height + 10 + 700));
}

void LayOutElementsOnly(PaneLayout& p, double w, double h) {
  p.cmdSep_visible = false;
  SetSize(p.wbrow, 0, 0);
  PlaceRect(p.lstTree, 40, 1825, w - 200, h * 0.5);
  p.lblFiles.top = p.lstTree.top + p.lstTree.height + 100;
  LayOutFiles(p, w, h);
}

void LayOutBrowserOnly(PaneLayout& p, const LayoutInput& in, double w, double h) {
  PlaceRect(p.wbrow, 40, 1825, w - 200, h * 0.5);
  if (!in.ftp_transfer_active) p.wbrow_visible = true;
  p.lstTree_visible = false;
  p.cmdSep_visible = false;
  p.lblFiles.top = p.wbrow.top + p.wbrow.height + 100;
  LayOutFiles(p, w, h);
}

void LayOutHorizontal(PaneLayout& p, const LayoutInput& in, double w, double h) {
  p.cmdSep_visible = true;
  if (p.cmdSep.top == -1) p.cmdSep.top = h * 0.45;
  p.cmdSep.left = p.lstTree.left;
  SetSize(p.cmdSep, w - 200, 10);
  p.splitter_pointer = SplitterPointer::NorthSouth;
  if (!in.ftp_transfer_active) p.wbrow_visible = true;
  p.lstTree_visible = true;
  PlaceRect(p.lstTree, 10, 1710, w - 200, p.cmdSep.top - 1800);
  PlaceRect(p.wbrow, 10, p.cmdSep.top + p.cmdSep.height + 50, w - 175, p.wbrow.height);
  p.lblFiles.top = h - 2500;
  SetSize(p.wbrow, p.wbrow.width, p.lblFiles.top - p.wbrow.top - 50);
  LayOutFiles(p, w, h);
}

void LayOutVertical(PaneLayout& p, const LayoutInput& in, double w, double h) {
  p.cmdSep_visible = true;
  SetSize(p.cmdSep, 200, p.cmdSep.height);
  p.cmdSep.top = p.lstTree.top;
  if (p.cmdSep.left == -1) p.cmdSep.left = w / 2 - 75.0 / 2;
  p.splitter_pointer = SplitterPointer::EastWest;
  if (!in.ftp_transfer_active) p.wbrow_visible = true;
  p.lstTree_visible = true;
  PlaceRect(p.lstTree, 40, 1825, p.cmdSep.left - 100, h * 0.5);
  SetSize(p.cmdSep, p.cmdSep.width, p.lstTree.height);
  PlaceRect(p.wbrow, p.cmdSep.left + p.cmdSep.width + 100, p.lstTree.top,
            w - p.lstTree.width - p.cmdSep.width - 350, p.lstTree.height);
  p.lblFiles.top = p.wbrow.top + p.wbrow.height + 100;
  LayOutFiles(p, w, h);
}

}  // namespace

LayoutResult FormResize(const LayoutInput& input, PaneLayout& p) {
  LayoutResult result;
  result.window = input.window;
  result.tray = DecideTray(input, &result.hide_window);
  if (input.show_state == WindowShowState::Minimized) return result;

  TwipRect& window = result.window;
  if (input.show_state == WindowShowState::Normal) KeepOnScreen(input, window);
  if (window.width < kMinWindowWidth) window.width = kMinWindowWidth;
  if (window.height < kMinWindowHeight) window.height = kMinWindowHeight;
  if (input.show_state == WindowShowState::Normal)
    FitOnArea(window, input.frame, AvailableArea(input));
  const double w = window.width;
  const double h = window.height;

  p.status_panel_width = w * (input.progress_line_shown ? 0.45 : 0.8);
  SetSize(p.lblSearch, w, p.lblSearch.height);
  SetSize(p.lblSearch2, w, p.lblSearch2.height);
  SetSize(p.frameTop, w, p.frameTop.height);
  if (!input.keep_splitter) p.cmdSep.top = -1;

  switch (input.view_mode) {
    case 0:
      LayOutElementsOnly(p, w, h);
      break;
    case 1:
      LayOutBrowserOnly(p, input, w, h);
      break;
    case 2:
      LayOutHorizontal(p, input, w, h);
      break;
    case 3:
      LayOutVertical(p, input, w, h);
      break;
    default:
      break;  // no view: only the parts common to all views
  }

  p.progBar.left = w - p.progBar.width - 200;
  p.progBar.top = p.lblSearch2.top + 30;
  p.Picture1.left = w - 1000;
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
    p.cmdSep.top += y;
    if (p.cmdSep.top > p.lblFiles.top) p.cmdSep.top = p.lblFiles.top - 1000;
  } else if (p.splitter_pointer == SplitterPointer::EastWest) {
    p.cmdSep.left += x;
  }
}

void SplitterDrop(PaneLayout& p, double window_width, double status_top) {
  if (p.cmdSep.left < 1000) p.cmdSep.left = 1000;
  if (p.cmdSep.left > window_width - 1000) p.cmdSep.left = window_width - 1000;
  if (p.cmdSep.top < 2300) p.cmdSep.top = 2300;
  if (p.cmdSep.top > status_top - 1000) p.cmdSep.top = status_top - 1000;
}

}  // namespace kelvane
