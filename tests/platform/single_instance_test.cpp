/*
 * Checks the single-instance lock: a claim holds against a second lock object until the first is
 * destroyed, and claiming again keeps it.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace kelvane {
namespace {

TEST(SingleInstanceLock, OnlyTheFirstClaimWinsUntilItIsReleased) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  // Both folders point into the temporary one so the lock lands there, and they are cleared at the
  // end.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  qputenv("KELVANE_CONFIG_DIR", runtime.path().toUtf8());
  {
    SingleInstanceLock first;
    ASSERT_TRUE(first.LockPath().startsWith(runtime.path()));
    EXPECT_TRUE(first.TryClaim());
    EXPECT_TRUE(first.TryClaim());  // claiming again keeps the claim
    SingleInstanceLock second;
    EXPECT_FALSE(second.TryClaim());
  }
  SingleInstanceLock after;
  EXPECT_TRUE(after.TryClaim());
  qunsetenv("KELVANE_CONFIG_DIR");
  qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace kelvane
