#include "core/shell/command_state.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(CommandState, BusyDisablesTheCommandsThatWouldStartSecondWork) {
  struct Row {
    int index;
    bool idle;
    bool busy;
  };
  const Row rows[] = {
      {CommandState::kSetup, true, true},     {CommandState::kConnect, true, false},
      {CommandState::kPrevious, true, false}, {CommandState::kNext, true, false},
      {CommandState::kStop, false, true},     {CommandState::kDisplay, true, true},
      {CommandState::kRetrieve, true, false},
  };
  CommandState state;
  QList<bool> browser;
  QObject::connect(&state, &CommandState::BrowserShownChanged,
                   [&](bool shown) { browser.append(shown); });
  for (const Row& row : rows) EXPECT_EQ(state.ButtonEnabled(row.index), row.idle) << row.index;
  EXPECT_TRUE(state.ConnectMenusEnabled());

  {
    BusyScope busy(state);
    for (const Row& row : rows) EXPECT_EQ(state.ButtonEnabled(row.index), row.busy) << row.index;
    EXPECT_FALSE(state.ConnectMenusEnabled());
    EXPECT_FALSE(state.BrowserShown());
  }
  for (const Row& row : rows) EXPECT_EQ(state.ButtonEnabled(row.index), row.idle) << row.index;
  EXPECT_TRUE(state.ConnectMenusEnabled());
  EXPECT_TRUE(state.BrowserShown());
  EXPECT_EQ(browser, (QList<bool>{false, true}));
}

TEST(CommandState, OnlyConnectCarriesTheMenuItems) {
  CommandState state;
  state.EnableButton(CommandState::kRetrieve, false);
  EXPECT_TRUE(state.ConnectMenusEnabled());
  state.EnableButton(CommandState::kConnect, false);
  EXPECT_FALSE(state.ConnectMenusEnabled());
  state.EnableButton(0, true);  // no such button
  state.EnableButton(13, true);
  EXPECT_FALSE(state.ButtonEnabled(13));
}

TEST(CommandState, TheToolbarHasTwelveEntriesInOrder) {
  QStringList names;
  for (const ToolbarEntry& entry : CommandState::Toolbar()) names.append(entry.name);
  EXPECT_EQ(names, (QStringList{"Setup", "", "Connect", "", "Previous", "Next", "Stop", "",
                                "Display", "", "Retrieve", ""}));
}

// An operation that runs inside another and ends must leave the outer one busy:
// Connect stays greyed out and Stop lit until the outer operation ends.
TEST(CommandState, AnInnerOperationLeavesTheOuterOneBusy) {
  CommandState state;
  {
    BusyScope outer(state);
    {
      BusyScope inner(state);
      EXPECT_TRUE(state.Busy());
    }
    EXPECT_TRUE(state.Busy());
    EXPECT_FALSE(state.ButtonEnabled(CommandState::kConnect));
    EXPECT_TRUE(state.ButtonEnabled(CommandState::kStop));
    EXPECT_FALSE(state.BrowserShown());
  }
  EXPECT_FALSE(state.Busy());
  EXPECT_TRUE(state.ButtonEnabled(CommandState::kConnect));
  EXPECT_FALSE(state.ButtonEnabled(CommandState::kStop));
}

}  // namespace
}  // namespace kelvane
