// The site's folders are made inside the destination only: a link planted
// there is refused, never followed out of it.
#include "core/retrieval/site_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kelvane {
namespace {

class SiteFoldersTest : public ::testing::Test {
 protected:
  QString Dest() const { return dest_.path() + u'/'; }
  QTemporaryDir dest_;
  QTemporaryDir outside_;
};

TEST_F(SiteFoldersTest, EveryLevelIsMadeAndAnExistingOneIsUsed) {
  EXPECT_EQ(MakeFoldersInside(Dest(), "example.org/a/b/"), "");
  EXPECT_TRUE(QFileInfo(Dest() + "example.org/a/b").isDir());
  EXPECT_EQ(MakeFoldersInside(Dest(), "example.org/a/c/"), "");
  EXPECT_TRUE(QFileInfo(Dest() + "example.org/a/c").isDir());
  EXPECT_EQ(MakeFoldersInside(Dest(), ""), "");
}

TEST_F(SiteFoldersTest, ALinkOrAFileInTheWayIsRefusedAndNothingIsMadeOutside) {
  // A link to a folder outside, at the first level and deeper; a dangling one;
  // a file where a folder is wanted.
  ASSERT_TRUE(QFile::link(outside_.path(), Dest() + "evil.org"));
  ASSERT_TRUE(QDir().mkpath(Dest() + "site.org/a"));
  ASSERT_TRUE(QFile::link(outside_.path(), Dest() + "site.org/a/b"));
  ASSERT_TRUE(QFile::link(outside_.path() + "/missing", Dest() + "dangling.org"));
  QFile file(Dest() + "file.org");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  for (const char* folders : {"evil.org/x/", "site.org/a/b/c/", "dangling.org/x/", "file.org/x/"}) {
    SCOPED_TRACE(folders);
    const QString problem = MakeFoldersInside(Dest(), folders);
    EXPECT_TRUE(problem.startsWith("cannot make the folder " + Dest())) << problem.toStdString();
  }
  EXPECT_TRUE(QDir(outside_.path()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(outside_.path() + "/missing"));
}

TEST(SiteFolders, LevelsThatWouldClimbAreRefused) {
  // The destination's parent is the test's own, so that nothing else puts an "x" there.
  QTemporaryDir parent;
  const QString dest = parent.path() + "/dest/";
  ASSERT_TRUE(QDir().mkpath(dest));
  for (const char* folders : {"../x/", "a/../../x/", "./x/"}) {
    SCOPED_TRACE(folders);
    EXPECT_FALSE(MakeFoldersInside(dest, folders).isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(parent.path() + "/x"));
}

}  // namespace
}  // namespace kelvane
