#include "core/lists/element_table.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QPersistentModelIndex>
#include <QStringList>

#include "core/lists/row_list.h"
#include "core/lists/size_texts.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

struct Given {
  const char* address;
  const char* type;
  qint64 size;
};

// Found in this order; sizes and names repeat so that ties show.
const Given kRows[] = {
    {"http://b.example/img/z.gif", ".gif", 300},           // 0
    {"ftp://user@a.example:2121/pub/A.zip", "ZIP", -1},    // 1
    {"http://b.example/img/y.GIF", ".gif", 12},            // 2
    {"http://c.example/docs/a.zip", ".zip", 300},          // 3
    {"file:///home/u/page/x.png", ".png", 5000},           // 4
    {"ftp://a.example/pub/sub/b.zip", "ZIP", 12},          // 5
};

class ElementTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Given& given : kRows) {
      const int row = rows_.Insert(rows_.Count(), given.address, given.type);
      rows_.SetSize(row, given.size);
    }
    rows_.Flush();
    table_.SetModifiedTime([this](const QString& address) { return modified_.value(address); });
  }

  // The list rows in the order the table shows them.
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (int row = 0; row < table_.rowCount(); ++row) {
      shown.push_back(table_.ListRow(row));
      EXPECT_EQ(table_.ShownRow(shown.back()), row);
      EXPECT_EQ(ElementTable::ListRowOf(table_.index(row, 2)), shown.back());
    }
    return shown;
  }

  QString Cell(int shown, int column) const {
    return table_.data(table_.index(shown, column)).toString();
  }

  RowList rows_;
  ElementTable table_{rows_};
  QHash<QString, QDateTime> modified_;
};

TEST_F(ElementTableTest, SortsEachColumnStablyBothWays) {
  modified_.insert(kRows[1].address, QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));
  modified_.insert(kRows[5].address, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
  struct Case {
    int column;
    Qt::SortOrder order;
    std::vector<int> shown;
  };
  // Ties keep the order found in both directions; letter case is ignored.
  const Case cases[] = {
      {ElementTable::kOrderFound, Qt::AscendingOrder, {0, 1, 2, 3, 4, 5}},
      {ElementTable::kAddress, Qt::AscendingOrder, {4, 5, 1, 2, 0, 3}},
      {ElementTable::kAddress, Qt::DescendingOrder, {3, 0, 2, 1, 5, 4}},
      {ElementTable::kName, Qt::AscendingOrder, {1, 3, 5, 4, 2, 0}},
      {ElementTable::kName, Qt::DescendingOrder, {0, 2, 4, 5, 1, 3}},
      {ElementTable::kFolder, Qt::AscendingOrder, {4, 5, 1, 0, 2, 3}},
      {ElementTable::kType, Qt::AscendingOrder, {0, 2, 4, 1, 3, 5}},
      {ElementTable::kType, Qt::DescendingOrder, {1, 3, 5, 4, 0, 2}},
      {ElementTable::kSize, Qt::AscendingOrder, {1, 2, 5, 0, 3, 4}},
      {ElementTable::kSize, Qt::DescendingOrder, {4, 0, 3, 2, 5, 1}},
      {ElementTable::kHost, Qt::AscendingOrder, {4, 1, 5, 0, 2, 3}},
      {ElementTable::kModified, Qt::AscendingOrder, {0, 2, 3, 4, 5, 1}},
      {ElementTable::kModified, Qt::DescendingOrder, {1, 5, 0, 2, 3, 4}},
      // Back to the order found from a sorted table.
      {ElementTable::kOrderFound, Qt::DescendingOrder, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    table_.Sort(c.column, c.order);
    EXPECT_EQ(Shown(), c.shown) << "column " << c.column << " order " << int(c.order);
  }
}

TEST_F(ElementTableTest, FiltersByTextGlobOrSlashedRegex) {
  struct Case {
    const char* filter;
    std::vector<int> shown;
    bool valid;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5}, true},
      {"ZIP", {1, 3, 5}, true},               // text: contained, letter case ignored
      {"b.example/img", {0, 2}, true},
      {"*.gif", {0, 2}, true},                // glob: against the file's name
      {"*.zi?", {1, 3, 5}, true},
      {"http://b.example/img/*", {0, 2}, true},  // glob: against the whole address
      {"a*", {1, 3}, true},
      {"/\\.(png|gif)$/", {0, 2, 4}, true},   // regex: found anywhere
      {"/^ftp:/", {1, 5}, true},
      {"/(/", {}, false},                     // a broken regex shows nothing
      {"nothing such", {}, true},
      {"/", {0, 1, 2, 3, 4, 5}, true},        // a lone slash is text
  };
  for (const Case& c : cases) {
    table_.SetFilter(c.filter);
    EXPECT_EQ(Shown(), c.shown) << c.filter;
    EXPECT_EQ(table_.Filter().IsValid(), c.valid) << c.filter;
    EXPECT_EQ(table_.ShownCount(), int(c.shown.size())) << c.filter;
  }
}

TEST_F(ElementTableTest, FilterAndSortCombineAndRowsAddedLaterTakeTheirPlace) {
  table_.SetFilter("zip");
  table_.Sort(ElementTable::kSize, Qt::DescendingOrder);
  EXPECT_EQ(Shown(), (std::vector<int>{3, 5, 1}));

  int counted = 0;
  QObject::connect(&table_, &ElementTable::ShownCountChanged, [&counted] { ++counted; });
  auto row = [](const char* address, qint64 size) {
    ListRow added;
    added.text = address;
    added.size = size;
    return added;
  };
  rows_.AppendRows({row("http://d.example/big.zip", 1 << 20),    // 6
                    row("http://d.example/skipped.gif", 5)});    // 7: filtered out
  rows_.AppendRows({row("http://d.example/middle.zip", 100),     // 8
                    row("http://d.example/also-300.zip", 300)});  // 9: after 3, a tie
  rows_.Flush();
  EXPECT_EQ(Shown(), (std::vector<int>{6, 3, 9, 8, 5, 1}));
  EXPECT_GT(counted, 0);

  table_.Sort(ElementTable::kOrderFound);
  EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 5, 6, 8, 9}));
  table_.SetFilter("");
  EXPECT_EQ(table_.rowCount(), rows_.Count());
  EXPECT_EQ(table_.ListRow(7), 7);
}

// A view's current row and selection are persistent indexes: a sort must
// carry them to where their rows went, from the order found and back.
TEST_F(ElementTableTest, IndexesHeldByAViewFollowTheirRowsThroughASort) {
  const QPersistentModelIndex held = table_.index(4, ElementTable::kSize);  // x.png, the largest
  table_.Sort(ElementTable::kSize, Qt::DescendingOrder);
  ASSERT_TRUE(held.isValid());
  EXPECT_EQ(held.row(), 0);
  EXPECT_EQ(held.column(), int(ElementTable::kSize));
  table_.Sort(ElementTable::kName, Qt::AscendingOrder);
  EXPECT_EQ(table_.ListRow(held.row()), 4);
  table_.Sort(ElementTable::kOrderFound);
  EXPECT_EQ(held.row(), 4);
}

TEST_F(ElementTableTest, RemovedAndClearedRowsLeaveTheTable) {
  table_.Sort(ElementTable::kSize, Qt::AscendingOrder);
  rows_.Remove(2);  // y.GIF, 12 bytes
  EXPECT_EQ(Shown(), (std::vector<int>{1, 4, 0, 2, 3}));  // list rows after the removal
  EXPECT_EQ(Cell(2, ElementTable::kName), "z.gif");
  rows_.Clear();
  EXPECT_EQ(table_.rowCount(), 0);
  rows_.Append("http://e.example/one.txt");
  rows_.Flush();
  EXPECT_EQ(Shown(), (std::vector<int>{0}));
}

TEST_F(ElementTableTest, SelectAllTakesWhatIsShownAndAFilterDropsWhatItHides) {
  table_.SetFilter("*.gif");
  table_.SelectAllShown();
  EXPECT_EQ(rows_.SelectedRows(), (QList<int>{0, 2}));

  table_.SetFilter("");
  table_.SelectAllShown();
  EXPECT_EQ(rows_.SelectedCount(), rows_.Count());
  table_.SetFilter("zip");  // the rows hidden are not left selected for Retrieve
  EXPECT_EQ(rows_.SelectedRows(), (QList<int>{1, 3, 5}));
}

TEST_F(ElementTableTest, CellsShowTheRowsFacts) {
  rows_.SetPicture(0, QStringLiteral("a picture"));
  table_.SetUnknownSizeReason([](const QString& address) { return "no length for " + address; });
  modified_.insert(kRows[5].address, QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC));
  EXPECT_EQ(Cell(1, ElementTable::kAddress), kRows[1].address);
  EXPECT_EQ(Cell(1, ElementTable::kName), "A.zip");
  EXPECT_EQ(Cell(1, ElementTable::kFolder), "ftp://user@a.example:2121/pub/");
  EXPECT_EQ(Cell(1, ElementTable::kType), "ZIP");
  EXPECT_EQ(Cell(0, ElementTable::kType), "GIF");
  EXPECT_EQ(Cell(1, ElementTable::kSize), QString::fromUtf8("—"));
  EXPECT_EQ(table_.data(table_.index(1, ElementTable::kSize), Qt::ToolTipRole).toString(),
            QString("no length for ") + kRows[1].address);
  EXPECT_EQ(Cell(4, ElementTable::kSize), "4.9 KiB");
  EXPECT_EQ(Cell(1, ElementTable::kHost), "a.example");
  EXPECT_EQ(Cell(4, ElementTable::kHost), "");
  EXPECT_EQ(Cell(5, ElementTable::kModified),
            QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC)
                .toLocalTime()
                .toString("yyyy-MM-dd HH:mm"));
  EXPECT_EQ(Cell(0, ElementTable::kModified), "");
  EXPECT_EQ(table_.data(table_.index(0, ElementTable::kName), Qt::DecorationRole).toString(),
            "a picture");
  EXPECT_FALSE(table_.data(table_.index(0, ElementTable::kSize), Qt::DecorationRole).isValid());
}

// A crawled row shows the size its listing told until the size check learns one.
TEST_F(ElementTableTest, ListedSizesShowAndSortWhereTheSizeCheckHasNone) {
  table_.SetListedSize([](const QString& address) {
    if (address == kRows[1].address) return qint64(100);
    if (address == kRows[0].address) return qint64(7);  // the size check's 300 wins
    return qint64(-1);
  });
  EXPECT_EQ(Cell(1, ElementTable::kSize), "100 B");
  EXPECT_EQ(Cell(0, ElementTable::kSize), "300 B");
  table_.Sort(ElementTable::kSize, Qt::AscendingOrder);
  EXPECT_EQ(Shown(), (std::vector<int>{2, 5, 1, 0, 3, 4}));
}

TEST(ElementTableParts, HostNameAndFolderOfAddresses) {
  struct Case {
    const char* address;
    const char* host;
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"http://host/a/b.gif", "host", "b.gif", "http://host/a/"},
      {"ftp://user@host:21/x", "host", "x", "ftp://user@host:21/"},
      {"http://[::1]:8080/v.mp4", "[::1]", "v.mp4", "http://[::1]:8080/"},
      {"http://host", "host", "host", "http://"},
      {"http://host/dir/", "host", "", "http://host/dir/"},
      {"mailto:someone@example.com", "", "mailto:someone@example.com", ""},
  };
  for (const Case& c : cases) {
    const QString address = c.address;
    EXPECT_EQ(ElementTable::HostOf(address).toString(), c.host) << c.address;
    EXPECT_EQ(ElementTable::NameOf(address).toString(), c.name) << c.address;
    EXPECT_EQ(ElementTable::FolderOf(address).toString(), c.folder) << c.address;
  }
}

TEST(ByteSizeTextTest, BinaryUnitsToOneDecimal) {
  const std::pair<qint64, const char*> cases[] = {
      {0, "0 B"},           {1023, "1023 B"},       {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},    {1048524, "1023.9 KiB"}, {1048575, "1.0 MiB"},
      {5LL << 30, "5.0 GiB"}, {(3LL << 40) / 2, "1.5 TiB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace kelvane
