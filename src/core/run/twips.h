#pragma once

namespace kelvane {

// Screen lengths are kept in twips (1/1440 inch, 15 to a pixel at 96 dots per inch).
constexpr double kTwipsPerPixel = 15.0;

struct TwipRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;

  bool operator==(const TwipRect&) const = default;
};

struct TwipPoint {
  double x = 0;
  double y = 0;
};

enum class WindowShowState { Normal, Minimized, Maximized };

}  // namespace kelvane
