/*
 * Tests the view menu operations through a fixture that hands each one a ViewContext over its own
 * menu state, mode, splitter position and layout-pass counter. Every helper builds a fresh context
 * and calls one operation. The tests then read the fixture's fields, so the operations must change
 * them through the context. The expected modes are 0 for elements only, 1 for browser only, 2 for
 * both panes split horizontally and 3 for both split vertically.
 */
#include "core/shell/view_menu.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// The view operations on their own, counting the layout passes they ask for.
class ViewMenuTest : public ::testing::Test {
 protected:
  ViewContext Context() {
    // The callback stands for a layout pass, and counting its calls lets a test check how many
    // passes one operation asks for, such as the two a browser toggle causes.
    return ViewContext{menu_, mode_, splitter_left_, [this] { ++passes_; }};
  }
  void Browser() {
    auto view = Context();
    ToggleBrowser(view);
  }
  void Elements() {
    auto view = Context();
    ToggleElements(view);
  }
  void Horizontal() {
    auto view = Context();
    SplitHorizontal(view);
  }
  void Vertical() {
    auto view = Context();
    SplitVertical(view);
  }
  void Entry(DisplayEntry entry) {
    auto view = Context();
    DisplayEntryClicked(view, entry);
  }

  ViewMenuState menu_;
  quint8 mode_ = 0;
  // A start value other than -1, so a test sees when an operation resets the splitter to -1.
  double splitter_left_ = 1234;
  int passes_ = 0;
};

TEST_F(ViewMenuTest, TurningTheBrowserOnChoosesTheHorizontalSplit) {
  Browser();
  EXPECT_EQ(mode_, 2);
  EXPECT_TRUE(menu_.browse_checked);
  EXPECT_TRUE(menu_.horiz_checked);
  EXPECT_FALSE(menu_.vert_checked);
  EXPECT_TRUE(menu_.horiz_enabled && menu_.vert_enabled);
  EXPECT_EQ(splitter_left_, -1);
  EXPECT_EQ(passes_, 2);  // the split's own pass, then the toggle's
}

TEST_F(ViewMenuTest, TheLastShownPaneCannotBeSwitchedOff) {
  Elements();
  const ViewMenuState before = menu_;
  const int passes = passes_;
  Elements();
  // A refused toggle must leave the menu state, the mode and the pass count all untouched.
  EXPECT_EQ(menu_, before);
  EXPECT_EQ(mode_, 0);
  EXPECT_EQ(passes_, passes);
}

TEST_F(ViewMenuTest, SwitchingOnePaneOffLeavesTheOtherAlone) {
  Browser();
  Elements();
  EXPECT_EQ(mode_, 2);
  Browser();  // off: elements only
  EXPECT_EQ(mode_, 0);
  EXPECT_FALSE(menu_.browse_checked);
  EXPECT_FALSE(menu_.horiz_enabled || menu_.vert_enabled);
  Browser();   // on again: the checked split comes back
  Elements();  // off: browser only
  EXPECT_EQ(mode_, 1);
  EXPECT_FALSE(menu_.elements_checked);
  EXPECT_FALSE(menu_.horiz_enabled || menu_.vert_enabled);
  Elements();
  EXPECT_EQ(mode_, 2);
  EXPECT_TRUE(menu_.elements_checked);
}

TEST_F(ViewMenuTest, ChoosingAnOrientationCentresTheVerticalSplitter) {
  Browser();
  Elements();
  Vertical();
  EXPECT_EQ(mode_, 3);
  EXPECT_TRUE(menu_.vert_checked);
  EXPECT_FALSE(menu_.horiz_checked);
  // Moves the splitter as a user dragging it would, so the next orientation choice visibly resets
  // it.
  splitter_left_ = 2500;  // dropped somewhere
  Horizontal();
  EXPECT_EQ(splitter_left_, -1);
  splitter_left_ = 2500;
  Vertical();
  EXPECT_EQ(splitter_left_, -1);
}

TEST_F(ViewMenuTest, DisplayEntriesToggleTheirPane) {
  Entry(DisplayEntry::Browser);
  EXPECT_TRUE(menu_.browse_checked);
  EXPECT_FALSE(menu_.elements_checked);
  // Only the menu state is reset; mode_ and passes_ keep what the first entry left.
  menu_ = ViewMenuState();
  Entry(DisplayEntry::Elements);
  EXPECT_FALSE(menu_.browse_checked);
  EXPECT_TRUE(menu_.elements_checked);
}

}  // namespace
}  // namespace kelvane
