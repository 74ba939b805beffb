#include "core/shell/event_wait.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(EventWait, WaitUntilReturnsOnceATimerHasFired) {
  bool fired = false;
  QTimer::singleShot(10, [&] { fired = true; });
  WaitUntil([&] { return fired; });
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace kelvane
