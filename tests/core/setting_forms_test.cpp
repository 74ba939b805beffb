/*
 * Tests the conversions from stored text to setting values. Each returns whether the text
 * converted and writes the target only when it did.
 */
#include "core/run/setting_forms.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

// Any whole number other than 0 reads as true, -1 included, while empty text and words fail.
TEST(SettingForms, FlagsReadTrueFalseAndNumbers) {
  const struct {
    const char* text;
    bool converts;
    bool value;
  } cases[] = {
      {"True", true, true}, {"False", true, false}, {"true", true, true},
      {"0", true, false},   {"1", true, true},      {"-1", true, true},
      {"abc", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    bool target = !c.value;  // a failed conversion must leave this unchanged
    const bool before = target;
    EXPECT_EQ(ConvertFlag(c.text, &target), c.converts) << c.text;
    EXPECT_EQ(target, c.converts ? c.value : before) << c.text;
  }
}

TEST(SettingForms, UnconvertibleNumberLeavesTheTargetUnchanged) {
  double width = 7245;
  EXPECT_FALSE(ConvertNumber("abc", &width));
  EXPECT_EQ(width, 7245);
  EXPECT_TRUE(ConvertNumber("1000", &width));
  EXPECT_EQ(width, 1000);
  // NumberText writes a whole number without a decimal part.
  EXPECT_EQ(NumberText(width), "1000");
}

TEST(SettingForms, ViewModeTextsOutsideTheFourModesStillConvertToAByte) {
  quint8 mode = 3;
  EXPECT_TRUE(ConvertByte("7", &mode));
  EXPECT_EQ(mode, 7);
  // 300 is beyond a byte, so the conversion fails and the 7 stays.
  EXPECT_FALSE(ConvertByte("300", &mode));
  EXPECT_FALSE(ConvertByte("x", &mode));
  EXPECT_EQ(mode, 7);
  EXPECT_TRUE(ConvertByte("2.5", &mode));  // halves round to even
  EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace kelvane
