#include <QAction>
#include <QSystemTrayIcon>

#include "core/shell/event_wait.h"
#include "gui/gui_fixture.h"

namespace kelvane::testing {
namespace {

using WindowDesktopTest = GuiFixture;

// Showing the window hides the tray icon; inside the icon's own mouse event
// that took Qt's handler down, so the window waits for the event to return.
TEST_F(WindowDesktopTest, TheTrayIconBringsTheWindowBackAfterItsEventHasReturned) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  window_->showMinimized();
  YieldToEvents();
  auto* tray = Find<QSystemTrayIcon>("TrayX1");
  ASSERT_NE(tray, nullptr);

  emit tray->activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(window_->isMinimized());
  WaitUntil([&] { return !window_->isMinimized(); });
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace kelvane::testing
