/*
 * Checks that a new FrmMain carries the object name frmMain and the program's caption as its
 * title.
 */
#include "gui/frm_main.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(FrmMain, CarriesTheProgramCaption) {
  FrmMain window;
  EXPECT_EQ(window.objectName(), "frmMain");
  EXPECT_EQ(window.windowTitle(), "Kelvane! v3.6");
}

}  // namespace
}  // namespace kelvane
