// The downloaded files' rows kept from one run to the next.
#include "core/retrieval/downloaded_files_keeper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/lists/downloaded_file.h"
#include "core/lists/row_list.h"
#include "core/run/status_model.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

class DownloadedFilesKeeperTest : public ::testing::Test {
 protected:
  QString Path() const { return folder_.filePath("data/Downloaded.json"); }
  // A run: a fresh list with its keeper, its kept rows loaded.
  struct Run {
    explicit Run(const QString& path) : keeper(files, status, path) { loaded = keeper.Load(); }
    QStringList Rows() const {
      QStringList rows;
      for (int row = 0; row < files.Count(); ++row) {
        const DownloadedFile file = DownloadedFileAt(files, row);
        rows << file.name + " @ " + file.path;
      }
      return rows;
    }
    RowList files;
    StatusModel status;
    DownloadedFilesKeeper keeper;
    int loaded = 0;
  };

  QTemporaryDir folder_;
};

// Two files of one name in two folders, one removed from the list: the next
// run shows what the last one left, in its order, and its header counts them.
TEST_F(DownloadedFilesKeeperTest, TheRowsComeBackInTheNextRun) {
  {
    Run first(Path());
    EXPECT_EQ(first.loaded, 0);
    AddDownloadedFile(first.files, {"img3.png", "/d/one/img3.png"});
    AddDownloadedFile(first.files, {"img3.png", "/d/two/img3.png"});
    AddDownloadedFile(first.files, {"gone.zip", "/d/gone.zip"});
    first.files.Remove(2);
  }  // the run ends before its delayed write: the keeper writes as it goes
  Run second(Path());
  EXPECT_EQ(second.loaded, 2);
  EXPECT_EQ(second.Rows(),
            (QStringList{"img3.png @ /d/one/img3.png", "img3.png @ /d/two/img3.png"}));
  EXPECT_EQ(second.status.HeaderText(StatusModel::Header::Files), "  Files Downloaded (2)");
}

// Only the last thousand rows are kept.
TEST_F(DownloadedFilesKeeperTest, OnlyTheLastThousandRowsAreKept) {
  {
    Run first(Path());
    for (int i = 0; i < DownloadedFilesKeeper::kKeptRows + 5; ++i) {
      const QString name = QStringLiteral("f%1").arg(i);
      first.files.Insert(first.files.Count(), name, "/d/" + name);
    }
    ASSERT_TRUE(first.keeper.Save());
  }
  Run second(Path());
  ASSERT_EQ(second.files.Count(), DownloadedFilesKeeper::kKeptRows);
  EXPECT_EQ(second.files.Text(0), "f5");
}

// What a damaged or foreign file holds puts no row back and breaks nothing;
// the next write replaces it.
TEST_F(DownloadedFilesKeeperTest, ADamagedFileLeavesTheListEmpty) {
  const QByteArray damaged[] = {"", "not json", "{\"name\":\"a\"}", "[1, \"x\", {\"name\":\"a\"}]",
                                "[{\"name\":\"a\",\"path\":\"/d/a\"}"};
  for (const QByteArray& bytes : damaged) {
    SCOPED_TRACE(bytes.toStdString());
    QFile::remove(Path());
    QDir().mkpath(folder_.filePath("data"));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Run run(Path());
    EXPECT_EQ(run.files.Count(), 0);
    AddDownloadedFile(run.files, {"b", "/d/b"});
    ASSERT_TRUE(run.keeper.Save());
    EXPECT_EQ(Run(Path()).Rows(), QStringList{"b @ /d/b"});
  }
}

}  // namespace
}  // namespace kelvane
