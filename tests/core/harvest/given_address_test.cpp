#include "core/harvest/harvest_fixture.h"

namespace kelvane::testing {
namespace {

// The address given on the command line: shown in the box and harvested as
// if it had been typed there and Enter pressed.
TEST_F(HarvestFixture, AGivenAddressIsShownAndHarvested) {
  const QString page = WritePage("start.html", "<a href='a.gif'>a</a> <a href='b.css'>b</a>");
  connector_->OpenGivenAddress(page);
  EXPECT_EQ(box_.Text(), page);
  EXPECT_EQ(run_.CurrentAddress, page);
  EXPECT_EQ(RowTexts(), QStringList{"file://" + dir_.filePath("a.gif")});
  EXPECT_EQ(shell_.Status().Status(1), "Done");
}

}  // namespace
}  // namespace kelvane::testing
