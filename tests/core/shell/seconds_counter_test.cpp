#include "core/shell/seconds_counter.h"

#include <gtest/gtest.h>

#include "core/shell/event_wait.h"

namespace kelvane {
namespace {

TEST(SecondsCounter, RunsFromZeroToSixtyAndRound) {
  RunState run;
  SecondsCounter counter(run);
  for (int tick = 1; tick <= 60; ++tick) {
    counter.Tick();
    ASSERT_EQ(run.WaitSeconds, tick);
  }
  counter.Tick();
  EXPECT_EQ(run.WaitSeconds, 0);
  run.WaitSeconds = 30;  // waits reset or set it; counting goes on from there
  counter.Tick();
  EXPECT_EQ(run.WaitSeconds, 31);
}

TEST(SecondsCounter, TheTimerTicksOnceASecond) {
  RunState run;
  SecondsCounter counter(run);
  counter.Start();
  WaitUntil([&] { return run.WaitSeconds >= 1; });
  EXPECT_EQ(run.WaitSeconds, 1);
  counter.Stop();
  EXPECT_FALSE(counter.Running());
}

}  // namespace
}  // namespace kelvane
