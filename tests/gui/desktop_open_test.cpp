/*
 * Checks that DesktopOpener::Open returns false for a path that does not exist.
 */
#include "gui/desktop_open.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(DesktopOpener, RefusesAFileThatDoesNotExist) {
  DesktopOpener opener;
  EXPECT_FALSE(opener.Open("/nonexistent/kelvane/file.txt"));
}

}  // namespace
}  // namespace kelvane
