/*
 * These tests cover Finder, which searches the texts of a RowList, size annotations included, for
 * the search text in any letter case. One at a time, it selects the next match from a search
 * position, which moves past each hit and goes back to 0 after a miss. Find all adds every match
 * to the selection. A miss with non-empty text shows a critical "not found" box. The search text
 * and the find-all flag are kept in the settings store, and a callback reports whether the list is
 * visible. FindWindowLogic sits between the find window and Finder: it sets the OK caption,
 * decides when the window closes and saves its state.
 */
#include "core/outputs/finder.h"

#include <gtest/gtest.h>
#include <vector>

#include "core/lists/row_list.h"
#include "core/run/settings_keys.h"
#include "support/memory_settings_store.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

using testing::MemorySettingsStore;
using testing::ScriptedPrompter;

const QString kNotFound = QStringLiteral("Search text not found.");

class FinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "gif" matches rows 0, 2 and 3. Row 2 matches only before its " (3k)" annotation, and row 1
    // never matches.
    for (const char* text : {"http://h/a.GIF", "http://h/b.html", "http://h/c.gif (3k)",
                             "http://h/d.gif"}) {
      rows_.Append(QString::fromLatin1(text));
    }
  }

  RowList rows_;
  ScriptedPrompter prompter_;
  MemorySettingsStore settings_;
  bool visible_ = true;
  // Finder reads visible_ through this lambda at each search, so a case can hide the list without
  // building a new Finder.
  Finder finder_{rows_, prompter_, settings_, [this] { return visible_; }};
};

// In the first case the position goes 1, 3, 4 with the hits. At 4 nothing is left, so the step
// misses, keeps the selection {3} and resets the position to 0. The next search then finds row 0
// again.
TEST_F(FinderTest, SearchesInTurn) {
  struct Step {
    const char* text;
    bool found;
    QList<int> selected;
    int start;
    int current = -1;  // the first hit, when found
  };
  struct Case {
    const char* name;
    bool find_all;
    bool visible;
    QList<int> selected_before;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"one at a time, letter case ignored, round again after the last",
       false, true, {}, {{"gif", true, {0}, 1, 0},
                         {"GIF", true, {2}, 3, 2},
                         {"Gif", true, {3}, 4, 3},
                         {"gif", false, {3}, 0},
                         {"gif", true, {0}, 1, 0}}},
      {"one at a time replaces what was selected before", false, true, {1, 3},
       {{"gif", true, {0}, 1, 0}}},
      {"find all adds every match to the selection, again and again", true, true, {1},
       {{"gif", true, {0, 1, 2, 3}, 4, 0}, {"gif", true, {0, 1, 2, 3}, 4, 0}}},
      {"find all searches the whole list, whatever the search position", true, true, {},
       {{"html", true, {1}, 2, 1}, {"gif", true, {0, 1, 2, 3}, 4, 0}}},
      {"a size annotation is searched too", false, true, {}, {{"(3K)", true, {2}, 3, 2}}},
      {"no match", true, true, {}, {{"zip", false, {}, 0}}},
      {"an empty text does nothing", false, true, {}, {{"", false, {}, 0}}},
      {"a hidden list matches nothing", true, false, {}, {{"gif", false, {}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows_.DeselectAll();
    for (int row : c.selected_before) rows_.SetSelected(row, true);
    while (finder_.SearchStart() != 0) finder_.FindText("\x01never");  // back to the top
    prompter_ = ScriptedPrompter();
    finder_.SetFindAll(c.find_all);
    visible_ = c.visible;
    for (const Step& step : c.steps) {
      const int boxes_before = int(prompter_.AskedBoxes().size());
      EXPECT_EQ(finder_.FindText(QString::fromLatin1(step.text)), step.found) << step.text;
      EXPECT_EQ(rows_.SelectedRows(), step.selected) << step.text;
      EXPECT_EQ(finder_.SearchStart(), step.start) << step.text;
      // The view scrolls to the current row: the first hit of the step.
      if (step.found) EXPECT_EQ(rows_.CurrentRow(), step.current) << step.text;
      // A miss with empty text shows no box.
      const bool message = !step.found && *step.text != '\0';
      ASSERT_EQ(prompter_.AskedBoxes().size(), boxes_before + (message ? 1 : 0)) << step.text;
      if (message) {
        EXPECT_EQ(prompter_.AskedBoxes().last().kind, ScriptedPrompter::Kind::Critical);
        EXPECT_EQ(prompter_.AskedBoxes().last().text, kNotFound);
        EXPECT_EQ(prompter_.AskedBoxes().last().title, "Kelvane!");
      }
    }
  }
}

// Three hits leave the position at 4. In the refilled two-row list, 4 is already past the end, so
// the next FindNext misses and resets to 0.
TEST_F(FinderTest, FindNextContinuesIntoARefilledListAndStartsOverWhenPastItsEnd) {
  finder_.SetSearchText("gif");
  for (int i = 0; i < 3; ++i) finder_.FindNext();
  ASSERT_EQ(finder_.SearchStart(), 4);
  rows_.Clear();
  rows_.Append("http://other/x.gif");
  rows_.Append("http://other/y.gif");

  finder_.FindNext();
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{kNotFound});
  EXPECT_EQ(finder_.SearchStart(), 0);
  finder_.FindNext();
  EXPECT_EQ(rows_.SelectedRows(), QList<int>{0});
}

TEST_F(FinderTest, SearchTextComesBackFromTheLastRunAndIsStoredOnChange) {
  MemorySettingsStore settings;
  // This Finder has an empty visibility callback. The later FindNext on restored still selects row
  // 1, so an empty callback counts as visible.
  Finder fresh(rows_, prompter_, settings, {});
  EXPECT_EQ(fresh.SearchText(), "");
  fresh.FindNext();  // nothing typed in this run or before: nothing happens
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());

  EXPECT_FALSE(fresh.FindAll());
  settings.Set(kKeyLastFind, "html");
  // The text "True" is read back as find all being on.
  settings.Set(kKeyFindAll, "True");
  Finder restored(rows_, prompter_, settings, {});
  EXPECT_EQ(restored.SearchText(), "html");
  EXPECT_TRUE(restored.FindAll());  // the FIND ALL box as the last run left it
  restored.SetFindAll(false);
  restored.FindNext();
  EXPECT_EQ(rows_.SelectedRows(), QList<int>{1});

  restored.SetSearchText("gi");
  // SetSearchText writes to the store at once, not only when the window closes.
  EXPECT_EQ(settings.Value(kKeyLastFind), "gi");
}

TEST_F(FinderTest, FindWindowRules) {
  // The window is placed 500 twips right of and below the given corner, at a size of 3270 by 1485.
  EXPECT_EQ(FindWindowLogic::Placement({1000, 2000, 9000, 7000}),
            (TwipRect{1500, 2500, 3270, 1485}));

  FindWindowLogic window(finder_);
  EXPECT_EQ(window.OkCaption(), "OK");
  window.TextChanged("gif");
  EXPECT_EQ(settings_.Value(kKeyLastFind), "gif");
  // With one at a time, a found match leaves the window open and turns OK into Next. The fourth
  // click passes row 3, misses and closes the window.
  EXPECT_FALSE(window.OkClicked("gif"));  // found, one at a time: the window stays
  EXPECT_EQ(window.OkCaption(), "Next");
  EXPECT_FALSE(window.OkClicked("gif"));
  EXPECT_FALSE(window.OkClicked("gif"));
  EXPECT_TRUE(window.OkClicked("gif"));  // past the last match: not found, closes
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{kNotFound});

  // A new window starts with OK again, and its text is the last search.
  FindWindowLogic again(finder_);
  EXPECT_EQ(again.OkCaption(), "OK");
  EXPECT_EQ(again.InitialText(), "gif");
  again.FindAllClicked(true);
  EXPECT_TRUE(again.OkClicked("gif"));  // find all: closes at once
  // The earlier miss kept {3} selected, and find all adds 0 and 2 to it.
  EXPECT_EQ(rows_.SelectedRows(), (QList<int>{0, 2, 3}));
  again.Closing();
  // The flag is saved when the window closes, and the next window starts from it.
  EXPECT_EQ(settings_.Value(kKeyFindAll), "True");
  EXPECT_TRUE(FindWindowLogic(finder_).InitialFindAll());
}

}  // namespace
}  // namespace kelvane
