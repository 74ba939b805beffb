/*
 * Tests CommandState, which decides which toolbar buttons and connect menus are enabled, and
 * BusyScope, which keeps the state busy for as long as the scope lives. While busy, the commands
 * that would start a second piece of work are greyed out, Stop is lit, and the browser is reported
 * hidden through BrowserShownChanged. The tests also fix the toolbar order and check that nested
 * busy scopes leave the outer one in force.
 */
#include "core/run/command_state.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(CommandState, BusyDisablesTheCommandsThatWouldStartSecondWork) {
  struct Row {
    ToolbarButton button;
    bool idle;
    bool busy;
  };
  // Setup and Display stay on in both states, Stop is on only while busy, and the rest are on only
  // while idle.
  const Row rows[] = {
      {ToolbarButton::Setup, true, true},     {ToolbarButton::Connect, true, false},
      {ToolbarButton::Previous, true, false}, {ToolbarButton::Next, true, false},
      {ToolbarButton::Stop, false, true},     {ToolbarButton::Display, true, true},
      {ToolbarButton::Retrieve, true, false},
  };
  CommandState state;
  QList<bool> browser;
  // Records each signal emission, so the test can check that entering and leaving busy each fire
  // exactly once.
  QObject::connect(&state, &CommandState::BrowserShownChanged,
                   [&](bool shown) { browser.append(shown); });
  for (const Row& row : rows)
    EXPECT_EQ(state.ButtonEnabled(row.button), row.idle) << int(row.button);
  EXPECT_TRUE(state.ConnectMenusEnabled());

  {
    // Busy from here until the closing brace, when the scope is destroyed.
    BusyScope busy(state);
    for (const Row& row : rows)
      EXPECT_EQ(state.ButtonEnabled(row.button), row.busy) << int(row.button);
    EXPECT_FALSE(state.ConnectMenusEnabled());
    EXPECT_FALSE(state.BrowserShown());
  }
  for (const Row& row : rows)
    EXPECT_EQ(state.ButtonEnabled(row.button), row.idle) << int(row.button);
  EXPECT_TRUE(state.ConnectMenusEnabled());
  EXPECT_TRUE(state.BrowserShown());
  // Exactly two emissions: false on entering busy, true on leaving it.
  EXPECT_EQ(browser, (QList<bool>{false, true}));
}

TEST(CommandState, OnlyConnectCarriesTheMenuItems) {
  CommandState state;
  // Disabling another button leaves the connect menus on; they follow the Connect button alone.
  state.EnableButton(ToolbarButton::Retrieve, false);
  EXPECT_TRUE(state.ConnectMenusEnabled());
  state.EnableButton(ToolbarButton::Connect, false);
  EXPECT_FALSE(state.ConnectMenusEnabled());
}

TEST(CommandState, TheToolbarHasTwelveEntriesInOrder) {
  QStringList names;
  for (const ToolbarEntry& entry : CommandState::Toolbar()) names.append(entry.name);
  // Seven named entries and five empty ones, which sit between the groups and at the end.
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
      // Ending this inner scope must not clear busy while the outer scope is still alive.
      BusyScope inner(state);
      EXPECT_TRUE(state.Busy());
    }
    EXPECT_TRUE(state.Busy());
    EXPECT_FALSE(state.ButtonEnabled(ToolbarButton::Connect));
    EXPECT_TRUE(state.ButtonEnabled(ToolbarButton::Stop));
    EXPECT_FALSE(state.BrowserShown());
  }
  EXPECT_FALSE(state.Busy());
  EXPECT_TRUE(state.ButtonEnabled(ToolbarButton::Connect));
  EXPECT_FALSE(state.ButtonEnabled(ToolbarButton::Stop));
}

}  // namespace
}  // namespace kelvane
