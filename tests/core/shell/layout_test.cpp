#include "core/shell/layout.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Screen size used by every case. The window rules below keep a margin of 100 from its edges.
constexpr double kScreenW = 19200;
constexpr double kScreenH = 10800;

// Builds the input with the tray setting "0", so the tray stays out of play. The available area
// and frame are left empty.
LayoutInput Input(TwipRect window, quint8 mode, WindowShowState state = WindowShowState::Normal) {
  LayoutInput input;
  input.window = window;
  input.show_state = state;
  input.screen_width = kScreenW;
  input.screen_height = kScreenH;
  input.view_mode = ViewMode(mode);
  input.tray_setting = QStringLiteral("0");
  return input;
}

struct WindowCase {
  const char* name;
  TwipRect window;
  WindowShowState state;
  TwipRect expected;
};

// Layout grows a window to at least 7245 by 6870 and moves a left edge under 100 to 100. A top or
// left edge at or past 100 from the far screen edge also goes to 100: kScreenH - 100 = 10700
// moves, as does kScreenH - 80. Maximised windows keep their place but still get the minimum size,
// and minimised ones are not touched.
TEST(Layout, WindowKeepsItsMinimumSizeAndScreenMargins) {
  const WindowCase cases[] = {
      {"small window grows",
       {1000, 1000, 5000, 5000},
       WindowShowState::Normal,
       {1000, 1000, 7245, 6870}},
      {"large window stays",
       {1000, 1000, 9000, 8000},
       WindowShowState::Normal,
       {1000, 1000, 9000, 8000}},
      {"left 50 moves to 100",
       {50, 1000, 9000, 8000},
       WindowShowState::Normal,
       {100, 1000, 9000, 8000}},
      {"top near the screen bottom moves to 100",
       {1000, kScreenH - 80, 9000, 8000},
       WindowShowState::Normal,
       {1000, 100, 9000, 8000}},
      {"top exactly at the margin moves",
       {1000, kScreenH - 100, 9000, 8000},
       WindowShowState::Normal,
       {1000, 100, 9000, 8000}},
      {"left beyond the screen moves",
       {kScreenW - 50, 1000, 9000, 8000},
       WindowShowState::Normal,
       {100, 1000, 9000, 8000}},
      {"maximised keeps its place",
       {-60, -60, 5000, 5000},
       WindowShowState::Maximized,
       {-60, -60, 7245, 6870}},
      {"minimised is left alone",
       {-32000, -32000, 2000, 500},
       WindowShowState::Minimized,
       {-32000, -32000, 2000, 500}},
  };
  for (const WindowCase& c : cases) {
    PaneLayout panes;
    const LayoutResult result = LayOutWindow(Input(c.window, 0, c.state), panes);
    EXPECT_EQ(result.window, c.expected) << c.name;
  }
}

// The whole window, frame included, lands on the free part of the screen.
TEST(Layout, ANormalWindowLandsWhollyOnTheAvailableArea) {
  // The available area starts 450 down from the top of the screen.
  const TwipRect panel_on_top{0, 450, kScreenW, kScreenH - 450};
  const TwipRect frame{0, 0, 150, 450};
  const struct {
    const char* name;
    TwipRect window;
    TwipRect available;
    TwipRect frame;
    // An empty available area or frame means the whole screen and no frame. Bottom case: 5265 +
    // 6870 = 12135 overflows 10800, so top becomes 10800 - 6870 = 3930. With a 450 frame: 3000 +
    // 8000 + 450 overflows, so top = 10800 - 8450 = 2350. Under the panel, top lands at 450 + 100
    // = 550.
    TwipRect expected;
  } cases[] = {
      {"hanging off the bottom moves up",
       {9750, 5265, 7245, 6870}, {}, {}, {9750, kScreenH - 6870, 7245, 6870}},
      {"hanging off the right moves left",
       {15000, 1000, 9000, 6870}, {}, {}, {kScreenW - 9000, 1000, 9000, 6870}},
      {"larger than the screen shrinks to it",
       {100, 100, 25000, 12000}, {}, {}, {0, 0, kScreenW, kScreenH}},
      {"the frame counts",
       {1000, 3000, 9000, 8000}, {}, frame, {1000, kScreenH - 8450, 9000, 8000}},
      {"a panel on top keeps the window under it",
       {1000, 0, 9000, 8000}, panel_on_top, {}, {1000, 550, 9000, 8000}},
      {"never below the minimum size",
       {0, 0, 9000, 8000}, {0, 0, 6000, 6000}, {}, {0, 0, 7245, 6870}},
  };
  for (const auto& c : cases) {
    LayoutInput input = Input(c.window, 0);
    input.available = c.available;
    input.frame = c.frame;
    PaneLayout panes;
    EXPECT_EQ(LayOutWindow(input, panes).window, c.expected) << c.name;
  }
}

struct ModeCase {
  quint8 mode;
  TwipRect elements_list;
  bool elements_list_visible;
  TwipRect browser_view;
  bool splitter_bar_visible;
  TwipRect splitter_bar;
  double files_header_top;
};

// Modes 0 to 3 are elements only, browser only, horizontal split and vertical split. Mode 2 raises
// the files header from 5925 to 5500. Its splitter sits at 0.45 × 8000 = 3600, with the list
// ending 90 above it (1710 + 1800 = 3510).
TEST(Layout, EachViewModePlacesThePanes) {
  const double w = 9000, h = 8000;
  const ModeCase cases[] = {
      // Elements only: the browser shrinks to nothing.
      {0, {40, 1825, 8800, 4000}, true, {0, 0, 0, 0}, false, {-1, -1, 0, 0}, 5925},
      // Browser only: the list hides.
      {1, {40, 1825, 0, 0}, false, {40, 1825, 8800, 4000}, false, {-1, -1, 0, 0}, 5925},
      // Horizontal: the splitter at 45 % of the height, starting from the list's left.
      {2, {10, 1710, 8800, 1800}, true, {10, 3660, 8825, 1790}, true, {40, 3600, 8800, 10}, 5500},
      // Vertical: the splitter in the middle, as tall as the list.
      {3,
       {40, 1825, 4362.5, 4000},
       true,
       {4762.5, 1825, 4087.5, 4000},
       true,
       {4462.5, 1825, 200, 4000},
       5925},
  };
  for (const ModeCase& c : cases) {
    PaneLayout panes;
    LayOutWindow(Input({500, 500, w, h}, c.mode), panes);
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode));
    EXPECT_EQ(panes.elements_list, c.elements_list);
    EXPECT_EQ(panes.elements_list_visible, c.elements_list_visible);
    EXPECT_EQ(panes.browser_view, c.browser_view);
    EXPECT_EQ(panes.splitter_bar_visible, c.splitter_bar_visible);
    EXPECT_EQ(panes.splitter_bar, c.splitter_bar);
    EXPECT_EQ(panes.files_header, (TwipRect{40, c.files_header_top, 8800, 255}));
    // The files list starts 10 below the 255-high header and stops 970 short of the window bottom.
    // For mode 0: top = 5925 + 265 = 6190 and height = 8000 - (270 + 6190 + 700) = 840.
    const double files_top = c.files_header_top + 255 + 10;
    EXPECT_EQ(panes.files_list, (TwipRect{40, files_top, 8800, h - (270 + files_top + 700)}));
    // The parts common to all views.
    EXPECT_EQ(panes.status_panel_width, 7200);
    EXPECT_EQ(panes.search_header, (TwipRect{0, 600, 9000, 255}));
    EXPECT_EQ(panes.elements_header, (TwipRect{0, 1440, 9000, 255}));
    EXPECT_EQ(panes.top_frame, (TwipRect{0, 840, 9000, 580}));
    EXPECT_EQ(panes.progress_bar, (TwipRect{6145, 1470, 2655, 195}));
    EXPECT_EQ(panes.preview_picture, (TwipRect{8000, 50, 615, 495}));
  }
}

TEST(Layout, SplitterPointerFollowsTheOrientation) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 2), panes);
  EXPECT_EQ(panes.splitter_pointer, SplitterPointer::NorthSouth);
  LayOutWindow(Input({500, 500, 9000, 8000}, 3), panes);
  EXPECT_EQ(panes.splitter_pointer, SplitterPointer::EastWest);
}

// Each layout moves the horizontal splitter back to 45 % of the height unless keep_splitter is
// set. When kept at 4200, the list height is 4200 - 90 - 1710 = 2400.
TEST(Layout, AResizeResetsTheHorizontalSplitterUnlessKept) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 2), panes);
  panes.splitter_bar.top = 4200;
  LayoutInput kept = Input({500, 500, 9000, 8000}, 2);
  kept.keep_splitter = true;
  LayOutWindow(kept, panes);
  EXPECT_EQ(panes.splitter_bar.top, 4200);
  EXPECT_EQ(panes.elements_list.height, 2400);

  LayOutWindow(Input({500, 500, 9000, 10000}, 2), panes);
  EXPECT_EQ(panes.splitter_bar.top, 4500);  // 45 % of the new height
}

// The vertical bar's left is kept even when the window widens. The list then takes 3000 - 60 - 40
// = 2900.
TEST(Layout, TheVerticalSplitterKeepsItsPlaceAcrossResizes) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 3), panes);
  panes.splitter_bar.left = 3000;
  LayOutWindow(Input({500, 500, 12000, 8000}, 3), panes);
  EXPECT_EQ(panes.splitter_bar.left, 3000);
  EXPECT_EQ(panes.elements_list.width, 2900);
}

// While an FTP transfer is active, the browser stays hidden in every mode that has one; the next
// layout after it ends shows the browser again.
TEST(Layout, AnFtpTransferKeepsTheBrowserHidden) {
  for (quint8 mode : {1, 2, 3}) {
    PaneLayout panes;
    panes.browser_visible = false;
    LayoutInput input = Input({500, 500, 9000, 8000}, mode);
    input.ftp_transfer_active = true;
    LayOutWindow(input, panes);
    EXPECT_FALSE(panes.browser_visible) << int(mode);
    input.ftp_transfer_active = false;
    LayOutWindow(input, panes);
    EXPECT_TRUE(panes.browser_visible) << int(mode);
  }
}

// Mode 255 leaves the mode-specific panes as they were, while the common header is still sized to
// the window.
TEST(Layout, AnUnknownViewModeLaysOutOnlyTheCommonParts) {
  PaneLayout panes;
  const PaneLayout before = panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 255), panes);
  EXPECT_EQ(panes.elements_list, before.elements_list);
  EXPECT_EQ(panes.browser_view, before.browser_view);
  EXPECT_EQ(panes.files_header, before.files_header);
  EXPECT_EQ(panes.search_header.width, 9000);
}

struct TrayCase {
  const char* tray;
  WindowShowState state;
  bool available;
  TrayAction action;
  bool hide_window;
};

// Tray setting "1": minimising hides the window and shows the tray only when a tray exists;
// otherwise nothing changes. Normal and maximised states hide the tray. A setting of "0" or empty
// leaves the tray alone.
TEST(Layout, MinimisingToTheTrayHidesTheWindowOnlyWhenATrayExists) {
  const TrayCase cases[] = {
      {"1", WindowShowState::Minimized, true, TrayAction::Show, true},
      {"1", WindowShowState::Minimized, false, TrayAction::Unchanged, false},
      {"1", WindowShowState::Normal, true, TrayAction::Hide, false},
      {"1", WindowShowState::Maximized, true, TrayAction::Hide, false},
      {"0", WindowShowState::Minimized, true, TrayAction::Unchanged, false},
      {"", WindowShowState::Normal, true, TrayAction::Unchanged, false},
  };
  for (const TrayCase& c : cases) {
    PaneLayout panes;
    LayoutInput input = Input({500, 500, 9000, 8000}, 0, c.state);
    input.tray_setting = QString::fromLatin1(c.tray);
    input.tray_available = c.available;
    const LayoutResult result = LayOutWindow(input, panes);
    EXPECT_EQ(result.tray, c.action) << c.tray << " " << int(c.state);
    EXPECT_EQ(result.hide_window, c.hide_window) << c.tray << " " << int(c.state);
  }
}

// A drag adds its offsets to the bar. 3600 + 500 = 4100 stands. 4100 + 1500 = 5600 passes the
// header at 5500 and lands at 4500, 1000 above it. Sideways drags are ignored.
TEST(Layout, DraggingTheHorizontalSplitterBelowTheFilesHeaderSnapsBack) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 2), panes);  // splitter 3600, files header 5500
  SplitterDrag(panes, 0, 500);
  EXPECT_EQ(panes.splitter_bar.top, 4100);
  SplitterDrag(panes, 0, 1500);
  EXPECT_EQ(panes.splitter_bar.top, 4500);  // 5600 passed the header at 5500
  SplitterDrag(panes, 300, 0);
  EXPECT_EQ(panes.splitter_bar.left, 40);  // the horizontal bar does not move sideways
}

// Vertical drags move only sideways and are not bounded: 4462.5 - 4400 = 62.5, and the top stays
// 1825 despite the 700.
TEST(Layout, DraggingTheVerticalSplitterHasNoBound) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 3), panes);
  SplitterDrag(panes, -4400, 700);
  EXPECT_EQ(panes.splitter_bar.left, 62.5);
  EXPECT_EQ(panes.splitter_bar.top, 1825);
}

struct DropCase {
  const char* name;
  double left;
  double top;
  double expected_left;
  double expected_top;
};

// Dropping clamps left to between 1000 and w - 1000, and top to between 2300 and status_top -
// 1000. A position inside those bounds is kept.
TEST(Layout, TheDropBoundsTheSplitter) {
  const double w = 9000, status_top = 7000;
  const DropCase cases[] = {
      {"inside", 3000, 3000, 3000, 3000},
      {"left 500", 500, 3000, 1000, 3000},
      {"left W - 200", w - 200, 3000, w - 1000, 3000},
      {"top 1500", 3000, 1500, 3000, 2300},
      {"top near the status bar", 3000, 6500, 3000, status_top - 1000},
  };
  for (const DropCase& c : cases) {
    PaneLayout panes;
    panes.splitter_bar.left = c.left;
    panes.splitter_bar.top = c.top;
    SplitterDrop(panes, w, status_top);
    EXPECT_EQ(panes.splitter_bar.left, c.expected_left) << c.name;
    EXPECT_EQ(panes.splitter_bar.top, c.expected_top) << c.name;
  }
}

// A kept splitter at 1000 would give the list 1000 - 90 - 1710, a negative height, so the earlier
// 1800 stays.
TEST(Layout, ANegativeSizeIsRefusedAndTheOldOneKept) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 2), panes);
  panes.splitter_bar.top = 1000;  // above the list's top: its height would be negative
  LayoutInput kept = Input({500, 500, 9000, 8000}, 2);
  kept.keep_splitter = true;
  LayOutWindow(kept, panes);
  EXPECT_EQ(panes.elements_list.height, 1800);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// The address box takes the top frame's width up to the preview picture, and
// the height its font needs, centred in the frame.
TEST(Layout, TheAddressBoxGrowsWithTheWindowAndTakesTheHeightItNeeds) {
  // The minimum width, the test width and a very wide window, each with two box heights.
  for (const double width : {7245.0, 9000.0, 28800.0}) {
    for (const double box_height : {315.0, 450.0}) {
      SCOPED_TRACE(width);
      SCOPED_TRACE(box_height);
      PaneLayout panes;
      LayoutInput input = Input({500, 500, width, 8000}, 1);
      input.address_box_height = box_height;
      LayOutWindow(input, panes);
      const TwipRect& box = panes.address_box;
      EXPECT_EQ(box.left, 120);
      EXPECT_EQ(box.left + box.width + 120, panes.preview_picture.left);
      EXPECT_EQ(box.height, box_height);
      // Centred in the 580-high frame: a 315-high box has its top at (580 - 315) / 2 = 132.5.
      EXPECT_EQ(box.top * 2 + box.height, panes.top_frame.height);
    }
  }
}

// Switching from the horizontal split to elements only turns the browser off while the list stays
// visible.
TEST(Layout, TheElementsAloneHideTheBrowser) {
  PaneLayout panes;
  LayOutWindow(Input({500, 500, 9000, 8000}, 2), panes);
  ASSERT_TRUE(panes.browser_visible);
  LayOutWindow(Input({500, 500, 9000, 8000}, 0), panes);
  EXPECT_FALSE(panes.browser_visible);
  EXPECT_TRUE(panes.elements_list_visible);
}

}  // namespace
}  // namespace kelvane
