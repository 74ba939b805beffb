// The line that sums a batch up, in the window's status bar and at the end of
// kelvane-cli's get.
#include <gtest/gtest.h>

#include "core/retrieval/retrieval_texts.h"

namespace kelvane {
namespace {

TEST(BatchSummaryTest, NamesTheResumedAndTheSkippedOnlyWhenThereAreAny) {
  const struct {
    BatchCounts counts;
    bool wanted;
    const char* expected;
  } cases[] = {
      {{12, 2, 30, 1}, true, "12 retrieved (2 resumed), 30 skipped, 1 failed"},
      {{3, 0, 0, 2}, true, "3 retrieved, 2 failed"},
      {{2, 0, 0, 0}, true, "2 retrieved, 0 failed"},
      {{1, 1, 0, 1}, true, "1 retrieved (1 resumed), 1 failed"},
      {{0, 0, 4, 0}, true, "0 retrieved, 4 skipped, 0 failed"},
      // One item alone says "Done" or why it failed; a skip is always told.
      {{0, 0, 1, 0}, true, "0 retrieved, 1 skipped, 0 failed"},
      {{1, 1, 0, 0}, false, "1 retrieved (1 resumed), 0 failed"},
      {{0, 0, 0, 1}, false, "0 retrieved, 1 failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(BatchSummaryText(c.counts), QString::fromLatin1(c.expected));
    EXPECT_EQ(BatchSummaryWanted(c.counts), c.wanted);
  }
}

}  // namespace
}  // namespace kelvane
