// The file an FTP retrieval writes: under a temporary name until complete.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/staged_file.h"
#include "support/file_bytes.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using testing::FileBytes;

class StagedFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QStringList Names() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
  void Put(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }

  QTemporaryDir dir_;
};

TEST_F(StagedFileTest, TakesItsFinalNameOnlyWhenCommitted) {
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("abc", 3));
  ASSERT_TRUE(file.Write("def", 3));
  EXPECT_FALSE(QFile::exists(Path("a.bin")));
  ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
  EXPECT_EQ(Names(), QStringList{"a.bin"});
  EXPECT_EQ(FileBytes(Path("a.bin")), "abcdef");
}

TEST_F(StagedFileTest, LeavesNothingWhenDiscardedOrDropped) {
  {
    StagedFile discarded(Path("a.bin"));
    ASSERT_TRUE(discarded.Open());
    ASSERT_TRUE(discarded.Write("abc", 3));
    discarded.Discard();
    EXPECT_TRUE(Names().isEmpty());
    StagedFile dropped(Path("b.bin"));
    ASSERT_TRUE(dropped.Open());
    ASSERT_TRUE(dropped.Write("abc", 3));
  }
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(StagedFileTest, PassesOverATemporaryNameLeftBehind) {
  Put("a.bin.part", "left by a killed run");
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("new", 3));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Names(), (QStringList{"a.bin", "a.bin.part"}));
  EXPECT_EQ(FileBytes(Path("a.bin")), "new");
  EXPECT_EQ(FileBytes(Path("a.bin.part")), "left by a killed run");
}

TEST_F(StagedFileTest, NeverReplacesAFileThatTookTheNameMeanwhile) {
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.Open());
  ASSERT_TRUE(file.Write("new", 3));
  Put("a.bin", "old");
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.ErrorString().isEmpty());
  EXPECT_EQ(Names(), QStringList{"a.bin"});
  EXPECT_EQ(FileBytes(Path("a.bin")), "old");
}

// A link planted in the folder, even one that points nowhere yet, is never
// written through: neither as the temporary name nor as the final one.
TEST_F(StagedFileTest, NeverWritesThroughALink) {
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath("written.bin");
  ASSERT_TRUE(QFile::link(outside, Path("a.bin.part")));
  ASSERT_TRUE(QFile::link(outside, Path("a.bin")));
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.StagingPath(), Path("a.bin.part1"));
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(file.ErrorString().startsWith(Path("a.bin") + ": ")) << file.ErrorString().toStdString();
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_FALSE(QFile::exists(Path("a.bin.part1")));
  EXPECT_EQ(QFileInfo(Path("a.bin")).symLinkTarget(), outside);
}

TEST_F(StagedFileTest, FailsToOpenInAMissingDirectory) {
  StagedFile file(Path("missing/a.bin"));
  EXPECT_FALSE(file.Open());
  EXPECT_FALSE(file.ErrorString().isEmpty());
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace kelvane
