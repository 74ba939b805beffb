#include "core/shell/wait_ticker.h"

#include <gtest/gtest.h>

#include "support/wait_for.h"
#include "core/shell/wait_clock.h"

namespace kelvane {
namespace {

using testing::WaitFor;

// An idle wait is woken by the ticker, so a limit counted in seconds ends it.
TEST(WaitTicker, WakesAWaitSoItsOwnClockEndsIt) {
  WaitTicker ticker;
  int ticks = 0;
  QObject::connect(&ticker, &WaitTicker::Ticked, [&] { ++ticks; });
  ticker.Start();
  const WaitClock clock;
  WaitFor([&] { return clock.Over(0); }, "clock.Over(0)");
  EXPECT_GE(clock.Seconds(), 1);
  EXPECT_GE(ticks, 1);
  ticker.Stop();
  EXPECT_FALSE(ticker.Running());
}

}  // namespace
}  // namespace kelvane
