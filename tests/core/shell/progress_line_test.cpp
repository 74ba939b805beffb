#include "core/run/progress_line.h"

#include <gtest/gtest.h>

#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qint64 kGiB = 1024 * kMiB;

TEST(ProgressLine, ByteCountsKeepThreeFigures) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {-5, "0 B"},           {0, "0 B"},
      {1023, "1023 B"},      {kKiB, "1.00 KiB"},
      {1536, "1.50 KiB"},    {20 * kMiB, "20.0 MiB"},
      {500 * kMiB, "500 MiB"}, {kGiB, "1.00 GiB"},
      {3 * kGiB / 2, "1.50 GiB"}, {5 * 1024 * kGiB, "5.00 TiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByteCountText(c.bytes), c.text) << c.bytes;
}

TEST(ProgressLine, TransferLines) {
  const QString long_name = "a-very-long-file-name-for-testing.tar.gz";
  const struct {
    TransferFigures figures;
    int width;
    QString line;
  } cases[] = {
      // Nothing known yet: the name and the count.
      {{0, 0, 0, "page.html"}, 80, "page.html       0 B"},
      // No total: no bar, no percentage.
      {{3 * kGiB / 2, 0, 2 * kMiB, "stream"}, 80, "stream  1.50 GiB  2.00 MiB/s"},
      // Counts and rate keep their columns: the bar does not jump.
      {{kMiB, 2 * kMiB, 512 * kKiB, "a.zip"},
       80,
       "a.zip [" + QString(15, '#') + QString(15, '-') + "]   50%  1.00 MiB / 2.00 MiB   512 KiB/s"},
      {{3 * kGiB, 4 * kGiB, 0, "big.iso"},
       80,
       "big.iso [" + QString(22, '#') + QString(8, '-') + "]   75%  3.00 GiB / 4.00 GiB"},
      // More than announced still reads as complete.
      {{2000, 1000, 0, "x"}, 50, "x [" + QString(6, '#') + "]  100%  1.95 KiB /   1000 B"},
      // A narrow line: the figures and the name's end; no room for a bar.
      {{0, 1000, 0, long_name}, 60, "...or-testing.tar.gz    0%       0 B /   1000 B"},
      // Narrower still: only the figures, cut.
      {{kMiB, 2 * kMiB, 0, long_name}, 10, "50%  1.00"},
      {{kMiB, 2 * kMiB, 0, long_name}, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransferProgressLine(c.figures, c.width), c.line)
        << c.figures.name.toStdString() << " at " << c.width;
  }
}

TEST(ProgressLine, EveryWidthLeavesTheLastColumnFree) {
  const TransferFigures figures{700 * kMiB, 3 * kGiB, 45 * kMiB, "http://host/dir/some-file.bin"};
  for (int width = 1; width <= 140; ++width) {
    const QString transfer = TransferProgressLine(figures, width);
    const QString crawl = CrawlProgressLine(120, 9000, "/pub/a/very/deep/directory", width);
    EXPECT_LE(transfer.size(), width - 1) << width;
    EXPECT_LE(crawl.size(), width - 1) << width;
    // The figures take 39 columns; a bar needs 5 more beside 16 of the name.
    if (width >= 41) {
      EXPECT_TRUE(transfer.endsWith("   22%   700 MiB / 3.00 GiB  45.0 MiB/s"))
          << transfer.toStdString();
    }
    EXPECT_EQ(transfer.contains('['), width >= 64) << transfer.toStdString();
  }
}

TEST(ProgressLine, CrawlLines) {
  const struct {
    int done;
    int left;
    QString directory;
    int width;
    QString line;
  } cases[] = {
      {0, 1, "/", 80, "Directories: 0 done, 1 left  /"},
      {12, 34, "/pub/current", 80, "Directories: 12 done, 34 left  /pub/current"},
      {12, 34, "/pub/current", 40, "Directories: 12 done, 34 left  ...rrent"},
      {12, 34, "/pub/current", 20, "Directories: 12 don"},
      {10000, 0, "", 80, "Directories: 10000 done, 0 left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CrawlProgressLine(c.done, c.left, c.directory, c.width), c.line) << c.width;
  }
}

TEST(ProgressLine, CuttingKeepsTheEndAndWholeCharacters) {
  EXPECT_EQ(FitKeepingEnd("short", 5), "short");
  EXPECT_EQ(FitKeepingEnd("abcdefgh", 6), "...fgh");
  EXPECT_EQ(FitKeepingEnd("abcdefgh", 2), "gh");
  EXPECT_EQ(FitKeepingEnd("abcdefgh", 0), "");
  // A character outside the basic plane is two units: never keep half of it.
  EXPECT_EQ(FitKeepingEnd(QString::fromUtf8("xyz\xF0\x9F\x98\x80" "abc"), 7), "...abc");
}

}  // namespace
}  // namespace kelvane
