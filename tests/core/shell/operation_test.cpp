#include "core/run/operation.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::WaitFor;

// Ends after a timer, or at once when told to; a stop ends it as stopped.
class TimedWork : public Operation {
 public:
  TimedWork(Operations& operations, int ms) : Operation(operations), ms_(ms) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Finish(OperationResult::Done("work")); });
  }
  bool stopped_seen = false;

 protected:
  void Begin() override {
    if (ms_ < 0) return Finish(OperationResult::Failure("work", "refused at once"));
    timer_.start(ms_);
  }
  void Halt() override {
    stopped_seen = Stopped();
    timer_.stop();
    Finish(OperationResult::Stopped("work"));
  }

 private:
  int ms_;
  QTimer timer_;
};

struct Recorded {
  int count = 0;
  OperationResult last;
};

void Record(Operation& operation, Recorded& recorded) {
  QObject::connect(&operation, &Operation::Finished, [&recorded](const OperationResult& result) {
    ++recorded.count;
    recorded.last = result;
  });
}

TEST(Operation, EndsOnceFromTheEventLoopAndRefusesASecondStartMeanwhile) {
  struct Case {
    int ms;
    Outcome outcome;
  };
  for (const Case& c : {Case{1, Outcome::Done}, Case{-1, Outcome::Failed}}) {
    Operations operations;
    TimedWork work(operations, c.ms);
    Recorded recorded;
    Record(work, recorded);
    EXPECT_TRUE(work.Start());
    EXPECT_FALSE(work.Start());
    EXPECT_EQ(recorded.count, 0) << "never inside Start";
    EXPECT_TRUE(operations.Running());
    ASSERT_TRUE(WaitFor([&] { return recorded.count > 0; }, "the work's end"));
    EXPECT_EQ(recorded.last.outcome, c.outcome);
    EXPECT_FALSE(work.Running());
    EXPECT_FALSE(operations.Running());
    testing::DrainEvents();
    EXPECT_EQ(recorded.count, 1);
  }
}

TEST(Operation, TheRunsStopReachesEveryOperationThatRuns) {
  Operations operations;
  TimedWork outer(operations, 60000);
  TimedWork inner(operations, 60000);
  Recorded outer_end;
  Recorded inner_end;
  Record(outer, outer_end);
  Record(inner, inner_end);
  outer.Start();
  inner.Start();  // started inside the outer one: it shares the outer's stop
  operations.RequestStop();
  EXPECT_TRUE(outer.stopped_seen);
  EXPECT_TRUE(inner.stopped_seen);
  ASSERT_TRUE(WaitFor([&] { return outer_end.count + inner_end.count == 2; }, "both ends"));
  EXPECT_TRUE(outer_end.last.IsStopped());
  EXPECT_TRUE(inner_end.last.IsStopped());

  // The next operation starts afresh.
  TimedWork next(operations, 1);
  Recorded next_end;
  Record(next, next_end);
  next.Start();
  ASSERT_TRUE(WaitFor([&] { return next_end.count == 1; }, "the next work's end"));
  EXPECT_TRUE(next_end.last.IsDone());
}

}  // namespace
}  // namespace kelvane
