#include "core/run/operations.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// A retrieval that starts inside a stopped batch must not clear the batch's
// stop, and the operation after it must not inherit it.
TEST(OperationsTest, AStopReachesEveryLevelOfItsOperationAndNoOther) {
  Operations operations;
  OperationContext batch_context;
  {
    OperationScope batch(operations);
    batch_context = batch.Context();
    operations.RequestStop();
    OperationScope retrieval(operations);
    EXPECT_TRUE(retrieval.Stopped());
  }
  EXPECT_TRUE(operations.StopRequested());  // how the batch ended can still be asked

  OperationScope next(operations);
  EXPECT_FALSE(next.Stopped());
  next.Context().SetFtpTransferOpen(true);
  EXPECT_TRUE(batch_context.Stopped());
  EXPECT_FALSE(batch_context.FtpTransferOpen());
}

TEST(OperationsTest, AStopWithNothingRunningHoldsNothingBack) {
  Operations operations;
  operations.RequestStop();
  OperationScope save(operations);
  EXPECT_FALSE(save.Stopped());
}

TEST(OperationsTest, AfterTheSessionEndsEveryOperationStartsStopped) {
  Operations operations;
  {
    OperationScope running(operations);
    operations.EndSession();
    EXPECT_TRUE(running.Stopped());
  }
  OperationScope late(operations);
  EXPECT_TRUE(late.Stopped());
  EXPECT_TRUE(operations.Running());
}

}  // namespace
}  // namespace kelvane
