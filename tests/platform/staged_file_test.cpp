// The file a retrieval writes: under a temporary name until complete, and
// kept with its record, to be continued, when a web retrieval did not finish.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A file with its record outlives an uncommitted end; the next open for the
// same address continues at its end, one for another address starts afresh,
// and the commit leaves the final name alone.
TEST_F(StagedFileTest, AFileWithItsRecordIsKeptAndContinuedForTheSameAddressOnly) {
  const StagedRecord record{"http://example.org/a.bin", "\"v1\"", "Mon, 07 Dec 2026", 6};
  {
    StagedFile first(Path("a.bin"));
    ASSERT_TRUE(first.OpenResumable(record.address));
    EXPECT_EQ(first.ResumeOffset(), 0);
    ASSERT_TRUE(first.WriteRecord(record));
    ASSERT_TRUE(first.Write("abc", 3));
  }
  EXPECT_EQ(Names(), (QStringList{"a.bin.part", "a.bin.part.meta"}));
  const StagedRecord read = ReadStagedRecord(Path("a.bin.part.meta"));
  EXPECT_EQ(read.address, record.address);
  EXPECT_EQ(read.etag, record.etag);
  EXPECT_EQ(read.last_modified, record.last_modified);
  EXPECT_EQ(read.length, 6);

  StagedFile other(Path("a.bin"));
  ASSERT_TRUE(other.OpenResumable("http://example.org/other/a.bin"));
  EXPECT_EQ(other.StagingPath(), Path("a.bin.part1"));
  EXPECT_EQ(other.ResumeOffset(), 0);
  other.Abandon();  // no record: nothing kept
  EXPECT_EQ(Names(), (QStringList{"a.bin.part", "a.bin.part.meta"}));

  StagedFile again(Path("a.bin"));
  ASSERT_TRUE(again.OpenResumable(record.address));
  EXPECT_EQ(again.StagingPath(), Path("a.bin.part"));
  EXPECT_EQ(again.ResumeOffset(), 3);
  EXPECT_EQ(again.FoundRecord().etag, record.etag);
  ASSERT_TRUE(again.Write("def", 3));
  ASSERT_TRUE(again.Commit());
  EXPECT_EQ(Names(), QStringList{"a.bin"});
  EXPECT_EQ(FileBytes(Path("a.bin")), "abcdef");
}

// A pipe planted under the staged name, with a record that names the address,
// is passed over at once instead of waiting for a reader.
TEST_F(StagedFileTest, APipeUnderTheStagedNameIsNeverContinued) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("a.bin.part")).constData(), 0600), 0);
  Put("a.bin.part.meta", "kelvane-staged-record 1\naddress http://example.org/a.bin\n");
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.OpenResumable("http://example.org/a.bin"));
  EXPECT_EQ(file.StagingPath(), Path("a.bin.part1"));
  EXPECT_EQ(file.ResumeOffset(), 0);
}

// A value that would add a line to the record is never written into it.
TEST_F(StagedFileTest, ARecordIsNeverGivenAnExtraLine) {
  StagedFile file(Path("a.bin"));
  ASSERT_TRUE(file.OpenResumable("http://example.org/a.bin"));
  EXPECT_FALSE(file.WriteRecord({"http://example.org/a.bin", "\"v1\"\naddress x", "", -1}));
  file.Abandon();
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(StagedFileTest, FailsToOpenInAMissingDirectory) {
  StagedFile file(Path("missing/a.bin"));
  EXPECT_FALSE(file.Open());
  EXPECT_FALSE(file.ErrorString().isEmpty());
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace kelvane
