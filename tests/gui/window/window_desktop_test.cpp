#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QGuiApplication>
#include <QListView>
#include <QTableView>
#include <QScreen>
#include <QSystemTrayIcon>

#include "gui/gui_fixture.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

using WindowDesktopTest = GuiFixture;

// Showing the window hides the tray icon; inside the icon's own mouse event
// that took Qt's handler down, so the window waits for the event to return.
TEST_F(WindowDesktopTest, TheTrayIconBringsTheWindowBackAfterItsEventHasReturned) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  window_->showMinimized();
  DrainEvents();
  auto* tray = Find<QSystemTrayIcon>("tray_icon");
  ASSERT_NE(tray, nullptr);

  emit tray->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(window_->isMinimized());
  WaitFor([&] { return !window_->isMinimized(); }, "!window_->isMinimized()");
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(WindowDesktopTest, MaximisedThePanesFillTheWindowAndRestoredItFitsTheScreen) {
  SeedUsedBefore();
  Seed("EnableBrowser", "0");  // elements only
  // Smaller than the screen, so that maximising shows.
  Seed("Left", "900");
  Seed("Top", "600");
  Seed("Width", "9000");
  Seed("Height", "8000");
  ASSERT_TRUE(Start());
  const QRect normal = window_->geometry();
  window_->showMaximized();
  WaitFor([&] { return window_->isMaximized(); }, "window_->isMaximized()");
  DrainEvents();
  const QRect area = window_->screen()->availableGeometry();
  EXPECT_GT(window_->width(), normal.width());
  // The lists span the window less their margins (200 twips, 13 pixels).
  EXPECT_NEAR(window_->FilesView()->width(), window_->width() - 13, 1);
  EXPECT_NEAR(window_->ElementsView()->width(), window_->width() - 13, 1);

  window_->showNormal();
  WaitFor([&] { return !window_->isMaximized(); }, "!window_->isMaximized()");
  DrainEvents();
  EXPECT_TRUE(area.contains(window_->frameGeometry())) << window_->frameGeometry().x() << ","
                                                        << window_->frameGeometry().y();
  EXPECT_NEAR(window_->FilesView()->width(), window_->width() - 13, 1);
}

// Whatever the stored place, the whole window lands on the screen.
TEST_F(WindowDesktopTest, AStoredPlaceOffTheScreenComesBackWhollyOnIt) {
  SeedUsedBefore();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  Seed("Left", QString::number((area.width() - 100) * 15));
  Seed("Top", QString::number((area.height() - 150) * 15));
  Seed("Width", "9000");
  Seed("Height", "8000");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(area.contains(window_->frameGeometry()));
  EXPECT_EQ(window_->size(), QSize(600, 533));
}

// A first start centres the window on the screen, frame and all, at three
// quarters of it or 800 x 600 where the screen has room.
TEST_F(WindowDesktopTest, AFirstStartCentresTheWindowWhollyOnTheScreen) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  const QRect area = window_->screen()->availableGeometry();
  const QRect frame = window_->frameGeometry();
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                    << "x" << frame.height();
  EXPECT_GE(frame.width(), std::min(800, area.width()) - 1);
  EXPECT_GE(frame.height(), std::min(600, area.height()) - 1);
  EXPECT_NEAR(frame.left() - area.left(), area.right() - frame.right(), 1);
  // The menu bar and toolbar may ask a few pixels more than 600.
  EXPECT_NEAR(frame.top() - area.top(), area.bottom() - frame.bottom(), 8);
}

TEST_F(WindowDesktopTest, AWindowClosedMaximisedStartsMaximisedWithItsNormalSizeKept) {
  SeedUsedBefore();
  Seed("Width", "7995");
  Seed("Height", "7500");
  Seed("Left", "900");
  Seed("Top", "600");
  ASSERT_TRUE(Start());
  window_->showMaximized();
  WaitFor([&] { return window_->isMaximized(); }, "window_->isMaximized()");
  ASSERT_TRUE(Close());
  EXPECT_EQ(Stored("Maximized"), "True");
  EXPECT_EQ(Stored("Width"), "7995");
  program_.reset();

  ASSERT_TRUE(Start());
  WaitFor([&] { return window_->isMaximized(); }, "window_->isMaximized()");
  // Closed maximised again, the normal size is still the one kept.
  ASSERT_TRUE(Close());
  EXPECT_EQ(Stored("Maximized"), "True");
  EXPECT_EQ(Stored("Width"), "7995");
  EXPECT_EQ(Stored("Height"), "7500");
}

TEST_F(WindowDesktopTest, TheAddressBoxHasTheFocusAndCtrlLOrAltDBringItBack) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  QComboBox* box = window_->AddressBox();
  // An editable box takes the focus for its line edit.
  const auto in_box = [&] {
    return window_->focusWidget() == box || window_->focusWidget() == box->lineEdit();
  };
  EXPECT_TRUE(in_box());

  auto* focus_address = Find<QAction>("focusAddress");
  ASSERT_NE(focus_address, nullptr);
  EXPECT_EQ(focus_address->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+L"), QKeySequence("Alt+D")}));
  window_->ElementsView()->setFocus();
  box->setEditText("http://example.org/");
  EXPECT_FALSE(in_box());
  focus_address->trigger();
  EXPECT_TRUE(in_box());
  EXPECT_EQ(box->lineEdit()->selectedText(), "http://example.org/");

  EXPECT_TRUE(Find<QAction>("menuExit")->shortcuts().contains(QKeySequence("Ctrl+Q")));
}

}  // namespace
}  // namespace kelvane::testing
