// What the thumbnail and the large preview show, and the large window's geometry.
#include <gtest/gtest.h>

#include "core/retrieval/preview_state.h"
#include "core/run/settings_keys.h"
#include "core/run/user_settings.h"
#include "support/memory_settings_store.h"

namespace kelvane {
namespace {

using testing::MemorySettingsStore;

// PreviewState reads preview_on from user_settings_ and keeps the large window's place in store_.
// Both are declared before preview_, so they exist when it is built.
class PreviewStateTest : public ::testing::Test {
 protected:
  UserSettings user_settings_;
  MemorySettingsStore store_;
  PreviewState preview_{user_settings_, store_};
};

TEST_F(PreviewStateTest, ToggleOffEmptiesTheThumbnailAndOnShowsTheLastImageAgain) {
  user_settings_.preview_on = true;
  preview_.ShowRetrieved("/d/pic.gif");
  EXPECT_EQ(preview_.ThumbnailBackColor(), PreviewState::kTitleBarColour);

  user_settings_.preview_on = false;
  // PreviewToggled reads the flag rather than flipping it, so each step sets preview_on first.
  preview_.PreviewToggled();
  EXPECT_EQ(preview_.ThumbnailFile(), "");
  // Turning preview off empties the thumbnail and gives it the window colour instead of the title
  // bar colour.
  EXPECT_EQ(preview_.ThumbnailBackColor(), PreviewState::kWindowColour);
  user_settings_.preview_on = true;
  preview_.PreviewToggled();
  // Turning it on again shows the last retrieved file, which was kept while preview was off.
  EXPECT_EQ(preview_.ThumbnailFile(), "/d/pic.gif");
  user_settings_.preview_on = false;
  preview_.PreviewToggled();

  // A retrieval still fills the thumbnail while preview is off.
  preview_.ShowRetrieved("/d/next.gif");
  EXPECT_EQ(preview_.ThumbnailFile(), "/d/next.gif");

  user_settings_.preview_on = true;
  preview_.PreviewToggled();
  EXPECT_EQ(preview_.ThumbnailBackColor(), PreviewState::kTitleBarColour);
  EXPECT_EQ(preview_.ThumbnailFile(), "/d/next.gif");
}

TEST_F(PreviewStateTest, TheLargeWindowFitsUntilAskedForTheImagesOwnSize) {
  int changes = 0;
  // Each ToggleLargeScale emits Changed once, so two toggles count 2.
  QObject::connect(&preview_, &PreviewState::Changed, [&changes] { ++changes; });
  EXPECT_TRUE(preview_.LargeFits());
  preview_.ToggleLargeScale();
  EXPECT_FALSE(preview_.LargeFits());
  preview_.ToggleLargeScale();
  EXPECT_TRUE(preview_.LargeFits());
  EXPECT_EQ(changes, 2);
}

TEST_F(PreviewStateTest, TheLargeWindowIsAskedForOnlyWhilePreviewIsOn) {
  int asked = 0;
  QObject::connect(&preview_, &PreviewState::ShowLargeRequested, [&asked] { ++asked; });
  user_settings_.preview_on = false;
  preview_.ThumbnailClicked();
  preview_.LargePreviewCommand();
  EXPECT_EQ(asked, 0);
  user_settings_.preview_on = true;
  preview_.ThumbnailClicked();
  preview_.LargePreviewCommand();
  // One request comes from the thumbnail click and one from the command; none came while preview
  // was off.
  EXPECT_EQ(asked, 2);
}

TEST_F(PreviewStateTest, LargeViewFollowsRetrievalsAndListClicksOnlyWhileOpen) {
  preview_.ShowRetrieved("/d/a.gif");
  preview_.ShowListed("b.gif", "/d/b.gif");
  // Until LargeLoaded the large window counts as closed, so it follows nothing and keeps its plain
  // caption.
  EXPECT_EQ(preview_.LargeFile(), "");
  EXPECT_EQ(preview_.LargeCaption(), "Preview");

  // Opening takes the screen size in twips and shows the thumbnail's file, which the last list
  // click set.
  preview_.LargeLoaded(19200, 14400);
  EXPECT_TRUE(preview_.LargeOpen());
  EXPECT_EQ(preview_.LargeFile(), "/d/b.gif");  // the thumbnail's file

  preview_.ShowRetrieved("/d/c.gif");
  EXPECT_EQ(preview_.LargeFile(), "/d/c.gif");
  EXPECT_EQ(preview_.LargeCaption(), "Preview");  // a retrieval keeps the caption
  preview_.ShowListed("a.gif", "/d/a.gif");
  EXPECT_EQ(preview_.LargeFile(), "/d/a.gif");
  // A list click names the listed file in the caption, while a retrieval leaves the caption as it
  // was.
  EXPECT_EQ(preview_.LargeCaption(), "Preview (a.gif)");

  preview_.ClearViews();
  EXPECT_EQ(preview_.ThumbnailFile(), "");
  EXPECT_EQ(preview_.LargeFile(), "");
}

TEST_F(PreviewStateTest, FirstOpeningIsCentredThenTheStoredPlaceHolds) {
  const TwipRect first = preview_.LargeLoaded(19200, 14400);  // no image: the default size
  // With no stored place, the default 5115 by 4395 is centred: left 9600 - 2557.5 = 7042.5, top
  // 7200 - 2197.5 = 5002.5.
  EXPECT_EQ(first, (TwipRect{19200 / 2 - 5115 / 2.0, 14400 / 2 - 4395 / 2.0, 5115, 4395}));

  // Closing stores the window's rectangle under four keys as whole-number text and marks the
  // window closed.
  preview_.LargeClosed(TwipRect{300, 450, 6000, 4500});
  EXPECT_FALSE(preview_.LargeOpen());
  EXPECT_EQ(store_.Value(QString(kKeyPreviewLeft)), "300");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewTop)), "450");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewWidth)), "6000");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewHeight)), "4500");

  EXPECT_EQ(preview_.LargeLoaded(19200, 14400), (TwipRect{300, 450, 6000, 4500}));
  // With an image the size follows the image; the place stays.
  EXPECT_EQ(preview_.LargeLoaded(19200, 14400, QSizeF(3000, 2000)),
            (TwipRect{300, 450, 3002, 2002}));
}

TEST_F(PreviewStateTest, AnImageWithoutAStoredPlaceIsCentredAtItsOwnSize) {
  // The window is centred at the image size plus frame: left (20490 - 6002) / 2 = 7244, top (11520
  // - 3002) / 2 = 4259.
  EXPECT_EQ(preview_.LargeLoaded(20490, 11520, QSizeF(6000, 3000)),
            (TwipRect{(20490 - 6002) / 2.0, (11520 - 3002) / 2.0, 6002, 3002}));
}

// The large window's size: the image's own size plus the one-twip frame,
// shrunk with its proportions to 80 % of the screen, never below 120 by 90
// pixels; no image gives no size.
TEST_F(PreviewStateTest, TheLargeWindowTakesTheImagesSizeUpToFourFifthsOfTheScreen) {
  // At 15 twips a pixel, four fifths of this screen is 16392 by 9216, and the floor of 120 by 90
  // pixels is 1800 by 1350.
  const QSizeF screen(20490, 11520);  // 1366 by 768 pixels
  const struct {
    const char* name;
    QSizeF image;
    QSizeF window;
  } cases[] = {
      {"fits as it is", {6000, 4500}, {6002, 4502}},
      {"too wide", {32784, 4098}, {16392 + 2, 2049 + 2}},
      {"too tall", {4608, 18432}, {2304 + 2, 9216 + 2}},
      {"too big both ways", {40980, 23040}, {16392 + 2, 9216 + 2}},
      {"exactly four fifths", {16392, 9216}, {16394, 9218}},
      {"tiny", {120, 90}, {1800, 1350}},
      {"a thin line", {9000, 15}, {9002, 1350}},
      {"no image", {}, {}},
      {"no width", {0, 300}, {}},
  };
  // For too wide, 16392 / 32784 = 0.5 halves both sides to 16392 by 2049. For too big both ways,
  // the smaller factor 9216 / 23040 = 0.4 gives 16392 by 9216. The frame's 2 twips are added after
  // shrinking, but the floor replaces a side outright, as tiny and the thin line show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QSizeF window = PreviewState::LargeWindowSize(c.image, screen);
    EXPECT_DOUBLE_EQ(window.width(), c.window.width());
    EXPECT_DOUBLE_EQ(window.height(), c.window.height());
    // In every case no side passes four fifths plus the frame, unless the pixel floor is larger.
    EXPECT_LE(window.width(), std::max(screen.width() * 0.8 + 2, 1800.0));
    EXPECT_LE(window.height(), std::max(screen.height() * 0.8 + 2, 1350.0));
  }
}

TEST_F(PreviewStateTest, TheImageFillsTheWindowLessOneTwipEachSide) {
  // The image starts one twip in and is two twips smaller each way: 5115 - 2 = 5113 and 4395 - 2 =
  // 4393.
  EXPECT_EQ(PreviewState::LargeImageRect(5115, 4395), (TwipRect{1, 1, 5113, 4393}));
}

}  // namespace
}  // namespace kelvane
