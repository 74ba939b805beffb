/*
 * Drives the find dialog against a three-row list whose fixture seeds the last search as "html".
 * The checks cover the dialog's placement and widgets, typing over the selected last search, Enter
 * and OK stepping through hits, and "FIND ALL". The dialog reads and writes state through the
 * shared Finder, which keeps the last search and the find-all choice in the in-memory settings
 * store. A later dialog on the same Finder therefore starts where the previous one stopped.
 */
#include "gui/find_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/lists/row_list.h"
#include "core/run/settings_keys.h"
#include "support/memory_settings_store.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

using testing::MemorySettingsStore;
using testing::ScriptedPrompter;

// Sends a key press and its release synchronously, so the key's effect has happened when this
// returns. The text is what a line edit inserts; keys such as Return and Escape leave it empty.
void Type(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(widget, &release);
}

class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows 0 and 2 differ in case ("GIF", "gif"); the tests below find both under either spelling.
    // Row 1 holds the seeded search "html".
    for (const char* text : {"http://h/a.GIF", "http://h/b.html", "http://h/c.gif"}) {
      rows_.Append(QString::fromLatin1(text));
    }
    finder_.SetSearchText("html");
  }

  // Looks up a child widget by object name. A miss fails the test with that name in the message
  // but still returns null.
  template <typename W>
  static W* Child(const QWidget& window, const char* name) {
    W* widget = window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  RowList rows_;
  ScriptedPrompter prompter_;
  MemorySettingsStore settings_;
  // Declared after the list, prompter and settings it is built from, so those members are already
  // constructed when it is.
  Finder finder_{rows_, prompter_, settings_, {}};
};

TEST_F(FindDialogTest, OpensBesideTheMainWindowWithTheLastSearchSelected) {
  // The rectangle is in twips and the dialog sits 500 twips right of and below its left and top.
  // That gives 2000 and 3500 twips, or 133 and 233 pixels at 15 twips a pixel.
  FindDialog find(finder_, TwipRect{1500, 3000, 9000, 7000});
  find.show();
  EXPECT_EQ(find.objectName(), "frmFind");
  EXPECT_EQ(find.windowTitle(), "Find!");
  EXPECT_EQ(find.pos(), QPoint(2000 / 15, 3500 / 15));
  EXPECT_EQ(find.size(), QSize(3270 / 15, 1485 / 15));
  EXPECT_FALSE(find.windowFlags() & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
  EXPECT_EQ(Child<QLabel>(find, "search_header")->text(), "Search for ");
  EXPECT_EQ(Child<QCheckBox>(find, "chkAll")->text(), "FIND ALL");
  EXPECT_FALSE(Child<QCheckBox>(find, "chkAll")->isChecked());
  EXPECT_EQ(Child<QPushButton>(find, "cmdOK")->text(), "OK");
  EXPECT_EQ(Child<QPushButton>(find, "cmdCancel")->text(), "Cancel");

  auto* text = Child<QLineEdit>(find, "txtSearch");
  EXPECT_EQ(text->text(), "html");
  // The last search opens fully selected, so the first typed character replaces it.
  EXPECT_EQ(text->selectedText(), "html");
  Type(text, Qt::Key_G, "g");  // typing replaces the last search
  Type(text, Qt::Key_I, "i");
  EXPECT_EQ(text->text(), "gi");
  // Each keystroke goes straight to the stored last search and to the Finder, with no OK needed.
  EXPECT_EQ(settings_.Value(kKeyLastFind), "gi");
  EXPECT_EQ(finder_.SearchText(), "gi");
}

TEST_F(FindDialogTest, EnterSearchesAndOkBecomesNextUntilNothingIsLeft) {
  FindDialog find(finder_, TwipRect{});
  find.show();
  auto* text = Child<QLineEdit>(find, "txtSearch");
  auto* ok = Child<QPushButton>(find, "cmdOK");
  text->setText("gif");

  // Return in the text box runs the search just as OK does; "gif" first hits row 0, "a.GIF".
  Type(text, Qt::Key_Return);
  EXPECT_EQ(rows_.SelectedRows(), QList<int>{0});
  EXPECT_EQ(ok->text(), "Next");
  EXPECT_TRUE(find.isVisible());
  ok->click();  // the next hit replaces the first
  EXPECT_EQ(rows_.SelectedRows(), QList<int>{2});
  EXPECT_TRUE(find.isVisible());
  ok->click();  // nothing further: the message, then the window closes
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"Search text not found."});
  EXPECT_FALSE(find.isVisible());
  // The find-all choice is written as "False" when the dialog ends with nothing left to find.
  EXPECT_EQ(settings_.Value(kKeyFindAll), "False");
}

TEST_F(FindDialogTest, FindAllSelectsEverythingAtOnceAndIsRememberedOnClose) {
  {
    FindDialog find(finder_, TwipRect{});
    find.show();
    Child<QCheckBox>(find, "chkAll")->click();
    Child<QLineEdit>(find, "txtSearch")->setText("GIF");
    Child<QPushButton>(find, "cmdOK")->click();
    EXPECT_FALSE(find.isVisible());
    EXPECT_EQ(rows_.SelectedRows(), (QList<int>{0, 2}));
    EXPECT_EQ(settings_.Value(kKeyFindAll), "True");
  }
  FindDialog again(finder_, TwipRect{});
  again.show();
  EXPECT_TRUE(Child<QCheckBox>(again, "chkAll")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(again, "txtSearch")->text(), "GIF");
  Type(Child<QLineEdit>(again, "txtSearch"), Qt::Key_Escape);  // closes without a search
  EXPECT_FALSE(again.isVisible());
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
}

}  // namespace
}  // namespace kelvane
