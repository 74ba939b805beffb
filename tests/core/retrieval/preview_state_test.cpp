// What the thumbnail and the large preview show, and the large window's geometry.
#include <gtest/gtest.h>

#include "core/retrieval/preview_state.h"
#include "core/run/settings_keys.h"
#include "core/run/user_settings.h"
#include "support/memory_settings_store.h"

namespace kelvane {
namespace {

using testing::MemorySettingsStore;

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
  preview_.PreviewToggled();
  EXPECT_EQ(preview_.ThumbnailFile(), "");
  EXPECT_EQ(preview_.ThumbnailBackColor(), PreviewState::kWindowColour);
  user_settings_.preview_on = true;
  preview_.PreviewToggled();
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
  EXPECT_EQ(asked, 2);
}

TEST_F(PreviewStateTest, LargeViewFollowsRetrievalsAndListClicksOnlyWhileOpen) {
  preview_.ShowRetrieved("/d/a.gif");
  preview_.ShowListed("b.gif", "/d/b.gif");
  EXPECT_EQ(preview_.LargeFile(), "");
  EXPECT_EQ(preview_.LargeCaption(), "Preview");

  preview_.LargeLoaded(19200, 14400);
  EXPECT_TRUE(preview_.LargeOpen());
  EXPECT_EQ(preview_.LargeFile(), "/d/b.gif");  // the thumbnail's file

  preview_.ShowRetrieved("/d/c.gif");
  EXPECT_EQ(preview_.LargeFile(), "/d/c.gif");
  EXPECT_EQ(preview_.LargeCaption(), "Preview");  // a retrieval keeps the caption
  preview_.ShowListed("a.gif", "/d/a.gif");
  EXPECT_EQ(preview_.LargeFile(), "/d/a.gif");
  EXPECT_EQ(preview_.LargeCaption(), "Preview (a.gif)");

  preview_.ClearViews();
  EXPECT_EQ(preview_.ThumbnailFile(), "");
  EXPECT_EQ(preview_.LargeFile(), "");
}

TEST_F(PreviewStateTest, FirstOpeningCentresTheDesignSizeThenTheStoredGeometryHolds) {
  const TwipRect first = preview_.LargeLoaded(19200, 14400);
  EXPECT_EQ(first, (TwipRect{19200 / 2 - 4680 / 2.0, 14400 / 2 - 3195 / 2.0, 5115, 4395}));

  preview_.LargeClosed(TwipRect{300, 450, 6000, 4500});
  EXPECT_FALSE(preview_.LargeOpen());
  EXPECT_EQ(store_.Value(QString(kKeyPreviewLeft)), "300");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewTop)), "450");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewWidth)), "6000");
  EXPECT_EQ(store_.Value(QString(kKeyPreviewHeight)), "4500");

  EXPECT_EQ(preview_.LargeLoaded(19200, 14400), (TwipRect{300, 450, 6000, 4500}));
}

TEST_F(PreviewStateTest, TheImageFillsTheWindowLessOneTwipEachSide) {
  EXPECT_EQ(PreviewState::LargeImageRect(5115, 4395), (TwipRect{1, 1, 5113, 4393}));
}

}  // namespace
}  // namespace kelvane
