#include "core/shell/window_placement.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/shell/layout.h"

namespace kelvane {
namespace {

// The cases are written in pixels at 96 dots per inch, as the screens report them.
TwipRect Px(double left, double top, double width, double height) {
  return TwipRect{left * kTwipsPerPixel, top * kTwipsPerPixel, width * kTwipsPerPixel,
                  height * kTwipsPerPixel};
}

TwipPoint PxPoint(double x, double y) { return TwipPoint{x * kTwipsPerPixel, y * kTwipsPerPixel}; }

const TwipRect kFrame = Px(0, 0, 10, 37);  // a title bar and thin borders
const TwipRect kLaptop = Px(0, 0, 1366, 768);
const TwipRect kDesktop = Px(0, 27, 1920, 1053);   // a panel along the top
const TwipRect kSecond = Px(1920, 0, 1366, 768);  // right of kDesktop

struct PlacementCase {
  const char* name;
  QList<TwipRect> screens;
  TwipPoint pointer;
  std::optional<TwipRect> stored;
  TwipRect expected;
};

bool OuterLiesOn(const TwipRect& window, const TwipRect& area) {
  return window.left >= area.left && window.top >= area.top &&
         window.left + window.width + kFrame.width <= area.left + area.width &&
         window.top + window.height + kFrame.height <= area.top + area.height;
}

TEST(WindowPlacement, AFirstStartCentresThreeQuartersOfThePointersScreen) {
  const PlacementCase cases[] = {
      // 1366 x 768: three quarters is too low, 600 pixels high are kept.
      {"1366x768", {kLaptop}, PxPoint(683, 384), std::nullopt, Px(170.75, 65.5, 1014.5, 600)},
      {"1920x1080 below a panel",
       {kDesktop},
       PxPoint(5, 5),  // on the panel, outside the free area: the first screen
       std::nullopt,
       Px(240, 27 + 131.625, 1430, 752.75)},
      {"two screens, pointer on the second",
       {kDesktop, kSecond},
       PxPoint(2500, 300),
       std::nullopt,
       Px(1920 + 170.75, 65.5, 1014.5, 600)},
      {"two screens, pointer on the first",
       {kDesktop, kSecond},
       PxPoint(100, 900),
       std::nullopt,
       Px(240, 27 + 131.625, 1430, 752.75)},
      // 1024 x 600: 800 wide fits; 600 high does not, the frame takes its part.
      {"a small screen", {Px(0, 0, 1024, 600)}, PxPoint(1, 1), std::nullopt,
       Px(107, 0, 800, 563)},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TwipRect placed = PlaceWindow({c.screens, c.pointer, c.stored, kFrame});
    EXPECT_EQ(placed, c.expected);
    bool on_a_screen = false;
    for (const TwipRect& area : c.screens) on_a_screen = on_a_screen || OuterLiesOn(placed, area);
    EXPECT_TRUE(on_a_screen) << "the frame lies partly off every screen";
  }
}

TEST(WindowPlacement, AStoredGeometryIsKeptWhileItFitsAndIsOtherwiseBroughtOnAScreen) {
  const PlacementCase cases[] = {
      {"fits the second screen: kept",
       {kDesktop, kSecond},
       PxPoint(100, 100),
       Px(2000, 50, 900, 600),
       Px(2000, 50, 900, 600)},
      // The right-hand screen is gone: the window comes to the one left, to its right edge.
      {"its screen is gone",
       {kDesktop},
       PxPoint(100, 100),
       Px(2000, 50, 900, 600),
       Px(1920 - 910, 50, 900, 600)},
      // The frame's bottom at y = 793 on a screen 768 high: moved up.
      {"bottom off the screen",
       {kLaptop},
       PxPoint(100, 100),
       Px(650, 310, 485, 483 - 37),
       Px(650, 768 - 483, 485, 446)},
      {"larger than the screen: shrunk onto it",
       {kLaptop},
       PxPoint(100, 100),
       Px(-300, -200, 2000, 1200),
       Px(0, 0, 1356, 731)},
      {"across two screens: onto the one it overlaps most",
       {kDesktop, kSecond},
       PxPoint(100, 100),
       Px(1700, 100, 800, 600),
       Px(1920, 100, 800, 600)},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TwipRect placed = PlaceWindow({c.screens, c.pointer, c.stored, kFrame});
    EXPECT_EQ(placed, c.expected);
  }
}

TEST(WindowPlacement, AStoredGeometryShrinksNoFurtherThanTheWindowsMinimum) {
  const TwipRect tiny_screen = Px(0, 0, 400, 300);
  const TwipRect placed =
      PlaceWindow({{tiny_screen}, PxPoint(1, 1), Px(50, 50, 900, 700), kFrame});
  EXPECT_EQ(placed.width, kMinWindowWidth);
  EXPECT_EQ(placed.height, kMinWindowHeight);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
}

}  // namespace
}  // namespace kelvane
