/*
 * Opens the About and Quick Help windows from the main window's Help menu in a started program and
 * checks their texts, size and closing buttons. Each test seeds the used-before state, starts the
 * window, arms a ModalWatcher for the window's object name and then triggers the menu action. The
 * watcher's callback runs the checks while the window is up and ends by clicking the window's
 * button. Seen() is expected true afterwards, so a window that never opened fails the test.
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "gui/gui_fixture.h"

namespace kelvane::testing {
namespace {

using SecondaryWindowsTest = GuiFixture;

TEST_F(SecondaryWindowsTest, AboutKeepsItsSizeAndClosesWithOk) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  ModalWatcher about("frmAbout", [](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "About");
    EXPECT_EQ(window->size(), QSize(359, 200));  // 5385 x 3000 twips
    // The resize request must leave the size at 359 by 200, so the window is held at a fixed size.
    window->resize(600, 400);
    EXPECT_EQ(window->size(), QSize(359, 200));
    EXPECT_FALSE(window->findChild<QLabel*>("helpBanner")->pixmap().isNull());
    // The OK button is looked up by the object name cmdCancel while its caption reads &OK.
    auto* ok = window->findChild<QPushButton*>("cmdCancel");
    EXPECT_EQ(ok->text(), "&OK");
    ok->click();
  });
  window_->findChild<QAction*>("menuAbout")->trigger();
  EXPECT_TRUE(about.Seen());
}

TEST_F(SecondaryWindowsTest, QuickHelpOpensFromTheHelpMenuOnLaterRuns) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  ModalWatcher help("frmQuickHelp", [](QWidget* window) {
    EXPECT_EQ(window->findChild<QLabel*>("whatItDoesText")->text(),
              "Kelvane! provides you with a great tool that most browsers are missing, the "
              "ability to view the webpage elements and freely download them to your hard "
              "drive or other destination.  Simply type in the web address (URL) and click the "
              "CONNECT button.  Kelvane! will then connect to the site and display the webpage, "
              "and also the list of web elements such as pictures, html pages, links, etc.");
    EXPECT_EQ(window->findChild<QLabel*>("fileTypesText")->text(),
              "Click SETUP button on toolbar and then click the FILE TYPES tab on the setup "
              "screen.  This screen allows the user to select, add, and delete file types "
              "(extensions) to be shown on the results.");
    window->findChild<QPushButton*>("cmdOK")->click();
  });
  window_->findChild<QAction*>("menuQuickHelp")->trigger();
  EXPECT_TRUE(help.Seen());
}

}  // namespace
}  // namespace kelvane::testing
