#pragma once

#include <QList>
#include <optional>

#include "core/run/twips.h"

namespace kelvane {

// What the main window's placement at start reads, all in twips: the free part
// of every screen, where the pointer is, the geometry an earlier run stored
// (none on a first start) and how much the frame adds to the window's width
// and height (zero while the window manager has not framed it yet).
struct PlacementInput {
  QList<TwipRect> screen_areas;
  TwipPoint pointer;
  std::optional<TwipRect> stored;
  TwipRect frame;
};

// The window's outer geometry at start: the frame's top-left and the window's
// own size. A first start centres about three quarters of the pointer's screen
// on it (800 x 600 pixels at least, where the screen has room); a stored
// geometry stays as it was while all of it lies on one screen, and is
// otherwise moved, and shrunk if it must, onto the screen it overlaps most
// (the pointer's when it overlaps none).
TwipRect PlaceWindow(const PlacementInput& input);

}  // namespace kelvane
