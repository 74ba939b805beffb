/*
 * Checks that a search hit far down a long list makes the view scroll to it and replaces the
 * earlier selection. A list view is bound to the row list through ListSelectionSync, so selections
 * pass between the view and the list. A separate Finder searches the list with no dialog.
 */
#include <QListView>
#include <gtest/gtest.h>

#include "core/lists/row_list.h"
#include "core/outputs/finder.h"
#include "gui/list_selection_sync.h"
#include "gui/long_list_view.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::DrainEvents;

// A hit far down the list is scrolled into view and is the only row selected.
TEST(FindScroll, AHitFarDownIsScrolledIntoViewAndReplacesTheSelection) {
  RowList rows;
  // Rows 0 to 4999 do not match; the one hit is row 5000.
  for (int i = 0; i < 5000; ++i) rows.Append(QStringLiteral("http://h/%1.html").arg(i));
  rows.Append(QStringLiteral("http://h/wanted.zip"));
  rows.Flush();
  QListView view;
  SetUpLongListView(view);
  view.setModel(&rows);
  ListSelectionSync::Attach(view, rows);
  // A small view keeps row 5000 far out of sight until the search scrolls to it.
  view.resize(300, 200);
  view.show();
  // The starting selection goes in through the view, and the drained events carry it to the row
  // list, as the assertion checks.
  view.selectionModel()->select(rows.index(3), QItemSelectionModel::Select);
  DrainEvents();
  ASSERT_TRUE(rows.Selected(3));

  testing::ScriptedPrompter prompter;
  testing::MemorySettingsStore settings;
  Finder finder(rows, prompter, settings, {});
  ASSERT_TRUE(finder.FindText("wanted"));
  DrainEvents();

  EXPECT_EQ(view.currentIndex().row(), 5000);
  // The hit's rectangle meeting the viewport means the view has scrolled it into sight.
  EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(rows.index(5000))));
  EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(rows.SelectedRows(), QList<int>{5000});
}

}  // namespace
}  // namespace kelvane
