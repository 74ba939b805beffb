// What becomes of a file already stored under the wanted name, from the
// stored file's and the server's size and time.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "core/net/stored_copy.h"

namespace kelvane {
namespace {

// In every case the stored copy is 100 bytes with this time. Only the server's facts change from
// case to case.
const QDateTime kStored(QDate(2021, 3, 4), QTime(5, 6, 7), QTimeZone::utc());

// With Skip, only an equal size and an equal time to the whole second skip. Adding 750 ms on the
// server still counts as equal, while an unknown size (-1) or an invalid time keeps both. With
// Newer, a later second replaces, as does the same second with another size. The same second with
// no size skips, an older copy skips, and no server time keeps both.
TEST(StoredCopyTest, ChoiceFollowsTheSettingAndTheServersFacts) {
  constexpr ExistingFiles KeepBoth = ExistingFiles::KeepBoth;
  constexpr ExistingFiles Skip = ExistingFiles::Skip;
  constexpr ExistingFiles Newer = ExistingFiles::Newer;
  constexpr ExistingChoice Replace = ExistingChoice::Replace;
  const struct {
    const char* what;
    ExistingFiles existing;
    qint64 server_size;
    QDateTime server_time;
    ExistingChoice expected;
  } cases[] = {
      {"keep both whatever the facts", KeepBoth, 100, kStored, ExistingChoice::KeepBoth},
      {"skip: same size, same second", Skip, 100, kStored, ExistingChoice::Skip},
      {"skip: the server's milliseconds do not count", Skip, 100, kStored.addMSecs(750),
       ExistingChoice::Skip},
      {"skip: another size", Skip, 101, kStored, ExistingChoice::KeepBoth},
      {"skip: another second", Skip, 100, kStored.addSecs(1), ExistingChoice::KeepBoth},
      {"skip: an older server copy is not the stored one", Skip, 100, kStored.addSecs(-1),
       ExistingChoice::KeepBoth},
      {"skip: no size from the server", Skip, -1, kStored, ExistingChoice::KeepBoth},
      {"skip: no time from the server", Skip, 100, QDateTime(), ExistingChoice::KeepBoth},
      {"newer: a later second replaces", Newer, 100, kStored.addSecs(1), Replace},
      {"newer: the same copy is skipped", Newer, 100, kStored, ExistingChoice::Skip},
      {"newer: same second, another size replaces", Newer, 90, kStored, Replace},
      {"newer: same second, no size is skipped", Newer, -1, kStored, ExistingChoice::Skip},
      {"newer: an older server copy is skipped", Newer, 300, kStored.addDays(-1),
       ExistingChoice::Skip},
      {"newer: no time from the server keeps both", Newer, 300, QDateTime(),
       ExistingChoice::KeepBoth},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StoredCopy stored{c.existing, CopyFacts{100, kStored}};
    EXPECT_EQ(ChooseForStored(stored, CopyFacts{c.server_size, c.server_time}), c.expected);
  }
}

// An invalid stored time gives KeepBoth under both Skip and Newer, even when the server's facts
// match the stored size exactly.
TEST(StoredCopyTest, AStoredFileWithoutATimeIsNeverSkippedNorReplaced) {
  for (ExistingFiles existing : {ExistingFiles::Skip, ExistingFiles::Newer}) {
    const StoredCopy stored{existing, CopyFacts{100, QDateTime()}};
    EXPECT_EQ(ChooseForStored(stored, CopyFacts{100, kStored}), ExistingChoice::KeepBoth);
  }
}

// Each setting survives a round trip through its text, and spaces around a text are trimmed.
// "replace" is refused because it names a choice, not a setting.
TEST(StoredCopyTest, SettingTextsRoundTripAndOthersAreRefused) {
  for (ExistingFiles existing :
       {ExistingFiles::KeepBoth, ExistingFiles::Skip, ExistingFiles::Newer})
    EXPECT_EQ(ExistingFilesFromText(ExistingFilesText(existing)), existing);
  EXPECT_EQ(ExistingFilesFromText(" Newer "), ExistingFiles::Newer);
  for (const char* text : {"", "replace", "keepboth", "1"})
    EXPECT_FALSE(ExistingFilesFromText(text).has_value()) << text;
}

}  // namespace
}  // namespace kelvane
