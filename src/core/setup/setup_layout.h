/*
 * Fixed positions and sizes of the Setup dialog's window, its tab control, its OK button and the
 * controls on each tab page, all as TwipRect values in twips. Controls on a tab page are placed
 * relative to that page, not to the window.
 */
#pragma once

namespace kelvane::setup_layout {

// Positions and sizes in twips (15 to a pixel at 96 dots per inch).
struct TwipRect {
  int x, y, width, height;
};

// The window's inner area; the controls below are placed in it.
inline constexpr int kWindowWidth = 5760;
inline constexpr int kWindowHeight = 4140;
inline constexpr TwipRect kTabs{120, 120, 5535, 3255};
// The tabs end at y 3375 (120 plus 3255), so OK sits below them, from 3600 to 3975, inside the
// 4140 height.
inline constexpr TwipRect kOk{4440, 3600, 1095, 375};

// Inside a tab's page.
inline constexpr TwipRect kHelpText{120, 60, 5200, 420};

// Two columns: these start at x 120 and, 2520 wide, end at 2640, which leaves 120 before the
// column at x 2760.
inline constexpr TwipRect kDriveDialog{120, 540, 2520, 315};
inline constexpr TwipRect kDirDialog{120, 900, 2520, 1860};
inline constexpr TwipRect kFile1{2760, 540, 2520, 1740};
inline constexpr TwipRect kNewDir{2760, 2385, 1575, 375};

inline constexpr TwipRect kToolbar{120, 540, 5200, 390};
inline constexpr TwipRect kFileTypes{120, 960, 5200, 1800};
inline constexpr int kGlyphSize = 240;

inline constexpr TwipRect kProxyHelp{120, 60, 5200, 660};
inline constexpr TwipRect kHostLabel{120, 840, 1200, 285};
inline constexpr TwipRect kHost{1440, 810, 3840, 315};
inline constexpr TwipRect kPortLabel{120, 1260, 1200, 285};
inline constexpr TwipRect kPortBox{1440, 1230, 1095, 315};
inline constexpr TwipRect kDivider{120, 1740, 5160, 15};
inline constexpr TwipRect kEmailLabel{120, 1920, 1200, 285};
inline constexpr TwipRect kEmail{1440, 1890, 3840, 315};

inline constexpr TwipRect kFontLabel{120, 180, 3000, 285};
inline constexpr TwipRect kFontBox{120, 480, 3000, 315};
inline constexpr TwipRect kSizeLabel{3360, 180, 1200, 285};
inline constexpr TwipRect kSizeBox{3360, 480, 960, 315};
inline constexpr TwipRect kShowSizesBox{120, 1080, 3600, 315};
inline constexpr TwipRect kTrayBox{120, 1500, 3600, 315};

}  // namespace kelvane::setup_layout
