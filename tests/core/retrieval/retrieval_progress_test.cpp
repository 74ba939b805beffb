/*
 * Tests the progress texts: RetrievalProgressText for one item, BatchProgressText for several,
 * DurationText for time left, and RetrievalProgress, which sets StatusModel's progress line only
 * between Begin and End. Sizes are shown in binary units to three significant figures, so 1536
 * bytes reads 1.50 KiB and 200 MiB reads 200 MiB.
 */
#include "core/retrieval/retrieval_progress.h"

#include <gtest/gtest.h>

#include "core/run/status_model.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

TEST(RetrievalProgress, TheLineSaysWhatIsKnown) {
  const struct {
    RetrievalFigures figures;
    const char* expected;
  } cases[] = {
      {{"pic.gif", 0, 0, 0, 0, 0}, "pic.gif  0 B"},
      {{"pic.gif", 1536, 0, 0, 3, 20}, "pic.gif  1.50 KiB  3 of 20"},
      {{"big.iso", 10 << 20, 20 << 20, 512 << 10, 1, 1},
       "big.iso  10.0 MiB of 20.0 MiB  512 KiB/s  20 s left"},
      {{"big.iso", 0, 200 << 20, 1 << 20, 2, 4},
       "big.iso  0 B of 200 MiB  1.00 MiB/s  3 min 20 s left  2 of 4"},
      {{"done.zip", 4096, 4096, 1024, 0, 0}, "done.zip  4.00 KiB of 4.00 KiB  1.00 KiB/s"},
  };
  // Time left is the remaining bytes over the rate: 10 MiB at 512 KiB/s is 20 s, and 200 MiB at 1
  // MiB/s is 200 s, or 3 min 20 s. A count of 1 of 1 or 0 of 0 is left out, and so is the time
  // once everything is done.
  for (const auto& c : cases) EXPECT_EQ(RetrievalProgressText(c.figures), c.expected);
  EXPECT_EQ(DurationText(59), "59 s");
  EXPECT_EQ(DurationText(65), "1 min 05 s");
  // Past an hour the seconds are dropped, so 3 h 07 min 09 s reads 3 h 07 min.
  EXPECT_EQ(DurationText(3 * 3600 + 7 * 60 + 9), "3 h 07 min");
}

// Several at once: the batch with its total, then each running item with what
// is known of it.
TEST(RetrievalProgress, TheBatchLineNamesEveryRunningItem) {
  RetrievalFigures announced{"a.gif", 10240, 20480, 81920, 0, 0};
  RetrievalFigures unannounced{"b.gif", 0, 0, 0, 0, 0};
  const struct {
    BatchFigures figures;
    const char* expected;
  } cases[] = {
      {{0, 20, 0, 0, {}}, "0 of 20 done  0 B"},
      {{3, 20, 1536 << 10, 512 << 10, {announced, unannounced}},
       "3 of 20 done  1.50 MiB  512 KiB/s  |  a.gif 10.0 KiB of 20.0 KiB 80.0 KiB/s  |  b.gif 0 B"},
      {{20, 20, 2 << 20, 0, {}}, "20 of 20 done  2.00 MiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(BatchProgressText(c.figures), c.expected);
}

TEST(RetrievalProgress, ShowsOnlyWhileARetrievalRuns) {
  StatusModel status;
  RetrievalProgress progress(status);
  // Before Begin, a transfer report leaves the line empty.
  status.ReportTransfer(10, 100);  // nobody retrieving: nothing shown
  EXPECT_EQ(status.ProgressLine(), "");
  progress.Begin("a.bin", 2, 3);
  EXPECT_EQ(status.ProgressLine(), "a.bin  0 B  2 of 3");
  status.ReportTransfer(50, 100);
  EXPECT_TRUE(status.ProgressLine().startsWith("a.bin  50 B of 100 B"))
      << status.ProgressLine().toStdString();
  progress.End();
  EXPECT_EQ(status.ProgressLine(), "");
}

}  // namespace
}  // namespace kelvane
