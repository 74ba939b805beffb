/*
 * Tests ListMenus, which builds the context-menu entries for the elements and files lists and runs
 * the chosen action. Some actions are handled directly, such as copying text, opening through the
 * opener and removing rows. Others are passed on as shell commands after the selection has been
 * set to the rows in question. The fixture wires a real ShellController and StatusModel to fakes.
 * RecordingOpener collects each opened target, NoGuard always claims the instance, and a
 * RetrieveSelected handler records which rows were selected when the command ran.
 */
#include "core/shell/list_menus.h"

#include <gtest/gtest.h>

#include "core/lists/row_list.h"
#include "core/run/status_model.h"
#include "core/shell/commands.h"
#include "core/shell/shell_controller.h"
#include "support/memory_settings_store.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

class RecordingOpener : public ShellOpener {
 public:
  // Records the target and reports success, so every open goes through.
  bool Open(const QString& target) override {
    opened << target;
    return true;
  }
  QStringList opened;
};

class NoGuard : public InstanceGuard {
 public:
  bool TryClaim() override { return true; }
};

class ListMenusTest : public ::testing::Test {
 protected:
  // Three element rows, with a size on the first, and two downloaded files whose paths lie in
  // different folders.
  void SetUp() override {
    // An address of its own may end in a bracket; the size is shown beside it.
    for (const char* row : {"http://h/a.gif", "http://h/b.zip", "http://h/notes (draft)"})
      elements_.Append(QString::fromLatin1(row));
    elements_.SetSize(0, 12 * 1024);
    files_.Insert(0, "a.gif", "/old/place/a.gif");
    files_.Insert(1, "b.zip", "/new/place/b.zip");
    shell_.Command().SetHandler(Commands::Operation::RetrieveSelected, [this] {
      // Captured while the command runs, so it shows the selection the menu set up just before.
      retrieved_ = elements_.SelectedRows();
    });
  }
  // Flattens each entry to its caption, with " (off)" added when it is disabled, so a whole menu
  // compares as one list.
  QStringList Captions(ListMenus::Which which, int row, bool busy) const {
    QStringList captions;
    for (const ListMenuEntry& entry : menus_.Entries(which, row, busy))
      captions << entry.caption + (entry.enabled ? "" : " (off)");
    return captions;
  }

  RowList elements_;
  RowList files_;
  StatusModel status_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  testing::MemorySettingsStore store_;
  testing::ScriptedPrompter prompter_;
  NoGuard guard_;
  RecordingOpener opener_;
  // Declared after every member it is built from, since members are initialised in declaration
  // order; menus_ follows because it needs shell_.Command().
  ShellController shell_{operations_, user_settings_, current_page_, store_, prompter_, guard_,
                         opener_};
  ListMenus menus_{elements_, files_, status_, shell_.Command(), opener_, prompter_};
  QList<int> retrieved_;
};

TEST_F(ListMenusTest, EntriesDependOnTheRowsAndTheBusyState) {
  using Which = ListMenus::Which;
  // Over row 0 while idle, everything is on except Retry Failed, which has no failures to offer.
  // With no row under the pointer (-1), everything is off.
  EXPECT_EQ(Captions(Which::Elements, 0, false),
            (QStringList{"&Copy Address", "&Open", "&Retrieve", "Retry &Failed (off)",
                         "Re&move from List"}));
  EXPECT_EQ(Captions(Which::Elements, -1, false),
            (QStringList{"&Copy Address (off)", "&Open (off)", "&Retrieve (off)",
                         "Retry &Failed (off)", "Re&move from List (off)"}));
  elements_.SetSelected(1, true);
  elements_.SetSelected(2, true);
  // While busy over a selected pair of rows, only Copy Address stays on.
  EXPECT_EQ(Captions(Which::Elements, 1, true),  // two rows, busy
            (QStringList{"&Copy Address", "&Open (off)", "&Retrieve (off)",
                         "Retry &Failed (off)", "Re&move from List (off)"}));
  EXPECT_EQ(Captions(Which::Files, 0, false),
            (QStringList{"&Copy Path", "&Open", "Open Containing &Folder", "Re&move from List",
                         "&Delete File"}));
}

// Retry Failed is offered while the last batch left failed items and nothing
// runs; it takes those items, whatever row the menu was opened over.
TEST_F(ListMenusTest, RetryFailedIsOfferedOnlyWhileFailedItemsWait) {
  using Which = ListMenus::Which;
  bool failed = false;
  int retried = 0;
  // The callback is asked each time the entries are built, so flipping failed changes the next
  // menu.
  menus_.SetFailedToRetry([&failed] { return failed; });
  shell_.Command().SetHandler(Commands::Operation::RetryFailed, [&retried] { ++retried; });
  const auto retry_offered = [this](int row, bool busy) {
    for (const ListMenuEntry& entry : menus_.Entries(Which::Elements, row, busy))
      if (entry.action == ListAction::RetryFailed) return entry.enabled;
    return false;
  };
  EXPECT_FALSE(retry_offered(0, false));
  failed = true;
  EXPECT_TRUE(retry_offered(0, false));
  // Offered with no row under the pointer, but never while busy.
  EXPECT_TRUE(retry_offered(-1, false));
  EXPECT_FALSE(retry_offered(0, true));
  menus_.Run(Which::Elements, ListAction::RetryFailed, -1);
  EXPECT_EQ(retried, 1);
}

TEST_F(ListMenusTest, EachEntryActsOnTheRowsItWasOpenedOver) {
  using Which = ListMenus::Which;
  elements_.SetSelected(1, true);
  elements_.SetSelected(2, true);
  // Over a selected row: the selection; over another row: that row alone.
  EXPECT_EQ(menus_.Run(Which::Elements, ListAction::CopyAddress, 2),
            "http://h/b.zip\nhttp://h/notes (draft)");
  EXPECT_EQ(menus_.Run(Which::Elements, ListAction::CopyAddress, 0), "http://h/a.gif");
  menus_.Run(Which::Elements, ListAction::Open, 0);
  menus_.Run(Which::Files, ListAction::OpenFolder, 0);
  menus_.Run(Which::Files, ListAction::Open, 1);
  // A file's folder is its path up to the last slash: "/old/place/a.gif" opens "/old/place".
  EXPECT_EQ(opener_.opened, (QStringList{"http://h/a.gif", "/old/place", "/new/place/b.zip"}));

  menus_.Run(Which::Elements, ListAction::Retrieve, 0);
  // Retrieve over unselected row 0 replaces the earlier selection with row 0 alone before running
  // the command.
  EXPECT_EQ(retrieved_, QList<int>{0});

  elements_.SelectAll();
  elements_.SetSelected(0, false);
  // Row 1 is selected, so both selected rows go, leaving a.gif, and the header count follows.
  menus_.Run(Which::Elements, ListAction::RemoveFromList, 1);
  EXPECT_EQ(elements_.Count(), 1);
  EXPECT_EQ(elements_.Text(0), "http://h/a.gif");
  EXPECT_EQ(status_.HeaderText(StatusModel::Header::Elements), "  Elements (1)");
  menus_.Run(Which::Files, ListAction::RemoveFromList, 0);
  EXPECT_EQ(files_.Count(), 1);
  EXPECT_EQ(status_.HeaderText(StatusModel::Header::Files), "  Files Downloaded (1)");
  EXPECT_EQ(menus_.Targets(Which::Files, 0), QStringList{"/new/place/b.zip"});

  // Delete File, apart from Remove from List, goes to the Delete File command
  // with the row under the pointer as the selection.
  QList<int> deleted;
  shell_.Command().SetHandler(Commands::Operation::DeleteFile,
                              [this, &deleted] { deleted = files_.SelectedRows(); });
  files_.Insert(1, "c.txt", "/new/place/c.txt");
  files_.SetSelected(0, true);
  // Row 1 was not selected, so it becomes the only selection before the command runs.
  menus_.Run(Which::Files, ListAction::DeleteFile, 1);
  EXPECT_EQ(deleted, QList<int>{1});
  EXPECT_EQ(files_.Count(), 2);  // the command, not the menu, takes the rows
}

}  // namespace
}  // namespace kelvane
