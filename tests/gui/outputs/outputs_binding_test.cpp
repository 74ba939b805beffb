/*
 * Runs Find from the real main window's menu and then Find Next, with "gif" stored as the last
 * search before start-up. A watcher acts inside the find window while it is open: it checks
 * placement and text, then presses OK once. Find Next afterwards continues from that hit without
 * opening a window.
 */
#include "gui/outputs_binding.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "core/lists/workspace.h"
#include "core/run/settings_keys.h"
#include "gui/gui_fixture.h"
#include "gui/twip_units.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {
namespace {

using OutputsBindingTest = GuiFixture;

TEST_F(OutputsBindingTest, FindFromTheMenuAndFindNextSelectOnFromTheLastSearch) {
  SeedUsedBefore();
  // Seeded before Start, so the window starts with "gif" as its last search.
  Seed(QString(kKeyLastFind), "gif");
  ASSERT_TRUE(Start());
  Workspace& workspace = engine_->workspace;
  for (const char* text : {"http://h/a.gif", "http://h/b.html", "http://h/c.GIF"}) {
    workspace.elements_list.Append(QString::fromLatin1(text));
  }

  // The main window's outer rectangle, in twips; the find window must sit 500 twips right of and
  // below its corner.
  const TwipRect main_window = window_->OuterGeometry();
  // The lambda runs on the window named "frmFind" once it appears, before the trigger below
  // returns.
  ModalWatcher find("frmFind", [&](QWidget* window) {
    EXPECT_EQ(window->pos(),
              QPoint(ToPixels(main_window.left + 500), ToPixels(main_window.top + 500)));
    auto* text = window->findChild<QLineEdit*>("txtSearch");
    EXPECT_EQ(text->text(), "gif");  // the last run's search
    EXPECT_EQ(text->selectedText(), "gif");
    window->findChild<QPushButton*>("cmdOK")->click();
    // One hit turns OK into "Next".
    EXPECT_EQ(window->findChild<QPushButton*>("cmdOK")->text(), "Next");
  });
  window_->findChild<QAction*>("menuFind")->trigger();
  ASSERT_TRUE(find.Seen());
  EXPECT_EQ(workspace.elements_list.SelectedRows(), QList<int>{0});
  EXPECT_EQ(Stored(QString(kKeyFindAll)), "False");

  window_->findChild<QAction*>("menuFindNext")->trigger();
  // Find Next drops row 0 and selects row 2, "c.GIF", matching "gif" regardless of case.
  EXPECT_EQ(workspace.elements_list.SelectedRows(), QList<int>{2});  // the next hit alone
}

}  // namespace
}  // namespace kelvane::testing
