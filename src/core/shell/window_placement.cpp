#include "core/shell/window_placement.h"

#include <algorithm>

#include "core/shell/layout.h"

namespace kelvane {
namespace {

constexpr double kFirstShare = 0.75;
constexpr double kFirstMinWidth = 800 * kTwipsPerPixel;
constexpr double kFirstMinHeight = 600 * kTwipsPerPixel;

bool Contains(const TwipRect& area, const TwipPoint& point) {
  return point.x >= area.left && point.x < area.left + area.width && point.y >= area.top &&
         point.y < area.top + area.height;
}

double Overlap(const TwipRect& a, const TwipRect& b) {
  const double width =
      std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const double height = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

TwipRect WithFrame(const TwipRect& window, const TwipRect& frame) {
  return TwipRect{window.left, window.top, window.width + frame.width,
                  window.height + frame.height};
}

bool LiesWhollyOn(const TwipRect& outer, const TwipRect& area) {
  return outer.left >= area.left && outer.top >= area.top &&
         outer.left + outer.width <= area.left + area.width &&
         outer.top + outer.height <= area.top + area.height;
}

// The pointer's screen; the first one when the pointer is on none (it may be
// reported at a screen's very edge).
TwipRect PointerArea(const PlacementInput& input) {
  for (const TwipRect& area : input.screen_areas)
    if (Contains(area, input.pointer)) return area;
  return input.screen_areas.first();
}

// One axis of the first placement: `share` of the area, at least `least`
// where the area has room, frame included on it, centred.
void FirstAxis(double area_start, double area_length, double extra, double least,
               double* start, double* length) {
  const double room = area_length - extra;
  *length = std::min(std::max(area_length * kFirstShare - extra, least), room);
  *start = area_start + (area_length - *length - extra) / 2;
}

TwipRect FirstPlacement(const TwipRect& area, const TwipRect& frame) {
  TwipRect window;
  FirstAxis(area.left, area.width, frame.width, kFirstMinWidth, &window.left, &window.width);
  FirstAxis(area.top, area.height, frame.height, kFirstMinHeight, &window.top, &window.height);
  return window;
}

TwipRect RefitStored(const PlacementInput& input, TwipRect window) {
  const TwipRect outer = WithFrame(window, input.frame);
  const TwipRect* best = nullptr;
  double best_overlap = 0;
  for (const TwipRect& area : input.screen_areas) {
    if (LiesWhollyOn(outer, area)) return window;
    const double overlap = Overlap(outer, area);
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = &area;
    }
  }
  FitOnArea(window, input.frame, best != nullptr ? *best : PointerArea(input));
  return window;
}

}  // namespace

TwipRect PlaceWindow(const PlacementInput& input) {
  if (input.screen_areas.isEmpty()) {
    // No screen known (none attached yet): the size alone can be decided.
    return input.stored.value_or(TwipRect{0, 0, kFirstMinWidth, kFirstMinHeight});
  }
  if (input.stored) return RefitStored(input, *input.stored);
  return FirstPlacement(PointerArea(input), input.frame);
}

}  // namespace kelvane
