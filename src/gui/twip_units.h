#pragma once

#include <QRect>
#include <cmath>

#include "core/run/twips.h"

namespace kelvane {

// Qt places widgets in device-independent pixels, which the device-pixel
// ratio already scales to the screen: 15 twips to such a pixel.
inline int ToPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
inline double ToTwips(double pixels) { return pixels * kTwipsPerPixel; }

inline QRect ToPixelRect(const TwipRect& rect) {
  return QRect(ToPixels(rect.left), ToPixels(rect.top), ToPixels(rect.width),
               ToPixels(rect.height));
}

// The program's pictures live in the resources of the gui library.
void LoadGuiResources();

}  // namespace kelvane
