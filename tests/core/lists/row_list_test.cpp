#include "core/lists/row_list.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <random>

namespace kelvane {
namespace {

// Every row's text must be found at the first row holding it, ignoring case.
void ExpectIndexMatchesRows(const RowList& list, const char* where) {
  for (int row = 0; row < list.Count(); ++row) {
    int first = row;
    for (int before = 0; before < row; ++before) {
      if (list.Text(before).compare(list.Text(row), Qt::CaseInsensitive) == 0) {
        first = before;
        break;
      }
    }
    ASSERT_EQ(list.Find(list.Text(row).toUpper()), first) << where << ", row " << row;
  }
}

QStringList Texts(const RowList& list) {
  QStringList texts;
  for (int row = 0; row < list.Count(); ++row) texts.append(list.Text(row));
  return texts;
}

TEST(RowListFind, IgnoresLetterCaseAndAnswersMinusOneWhenAbsent) {
  RowList list;
  EXPECT_EQ(list.Find("a.gif"), -1);
  list.Append("http://host/a.gif");
  list.Append("http://host/Straße.html");
  list.Append("http://host/ÉTÉ.JPG");
  EXPECT_EQ(list.Find("HTTP://HOST/A.GIF"), 0);
  EXPECT_EQ(list.Find("http://host/STRASSE.html"), -1);  // no folding that changes lengths
  EXPECT_EQ(list.Find("http://host/straße.HTML"), 1);
  EXPECT_EQ(list.Find("http://host/été.jpg"), 2);
  EXPECT_EQ(list.Find("http://host/a.gi"), -1);
  EXPECT_EQ(list.Find(""), -1);
}

TEST(RowListFind, FollowsInsertsReplacesRemovesAndClear) {
  RowList list;
  for (const char* text : {"a", "b", "c", "d"}) list.Append(text);
  list.Insert(0, "front");
  list.Insert(3, "middle");
  EXPECT_EQ(Texts(list), QStringList({"front", "a", "b", "middle", "c", "d"}));
  EXPECT_EQ(list.Find("D"), 5);
  list.SetText(2, "B2");
  EXPECT_EQ(list.Find("b"), -1);
  EXPECT_EQ(list.Find("b2"), 2);
  list.Remove(0);
  EXPECT_EQ(list.Find("a"), 0);
  EXPECT_EQ(list.Find("front"), -1);
  list.Remove(2);  // "middle"
  EXPECT_EQ(list.Find("c"), 2);
  list.Remove(list.Count() - 1);
  EXPECT_EQ(list.Find("d"), -1);
  ExpectIndexMatchesRows(list, "after the edits");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Find("a"), -1);
  list.Append("a");
  EXPECT_EQ(list.Find("A"), 0);
}

TEST(RowListFind, RepeatedTextsStayFoundWhenOneOfThemGoes) {
  RowList list;
  for (const char* text : {"x", "a.gif", "y", "A.GIF", "z", "a.Gif"}) list.Append(text);
  EXPECT_EQ(list.Find("a.gif"), 1);
  list.Remove(1);
  EXPECT_EQ(list.Find("a.gif"), 2);  // the former row 3
  list.SetText(2, "other");
  EXPECT_EQ(list.Find("a.gif"), 4);
  list.Remove(0);  // shifts everything by one from the front
  EXPECT_EQ(list.Find("A.gif"), 3);
  list.Insert(0, "A.GIF");
  EXPECT_EQ(list.Find("a.gif"), 0);
  list.Remove(0);
  list.Remove(3);
  EXPECT_EQ(list.Find("a.gif"), -1);
  ExpectIndexMatchesRows(list, "after the last repeat went");
}

// A long run of random edits on few distinct texts, so that repeats, edits at
// the front and in the middle all happen many times; checked against the rows.
TEST(RowListFind, StaysRightThroughARandomRunOfEdits) {
  RowList list;
  std::mt19937 random(20261216);
  const QStringList texts = {"a", "A", "b", "B", "c", "dd", "DD", "e"};
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  for (int step = 0; step < 3000; ++step) {
    const QString text = texts.at(pick(texts.size()));
    switch (pick(6)) {
      case 0: list.Append(text); break;
      case 1: list.Insert(pick(list.Count() + 1), text); break;
      case 2: list.SetText(pick(list.Count() + 1), text); break;
      case 3: list.Remove(0); break;
      case 4: list.Remove(pick(list.Count() + 1)); break;
      case 5: if (pick(40) == 0) list.Clear(); break;
    }
    ExpectIndexMatchesRows(list, qPrintable(QStringLiteral("step %1").arg(step)));
    if (HasFatalFailure()) return;
    for (const QString& t : texts) {
      if (!Texts(list).contains(t, Qt::CaseInsensitive)) {
        ASSERT_EQ(list.Find(t), -1) << step;
      }
    }
  }
}

TEST(RowListSelection, CountsAndBulkOperations) {
  RowList list;
  for (int i = 0; i < 5; ++i) list.Append(QString::number(i));
  list.SetSelected(1, true);
  list.SetSelected(3, true);
  list.SetSelected(3, true);  // no double count
  list.SetSelected(9, true);  // out of range: nothing
  EXPECT_EQ(list.SelectedCount(), 2);
  EXPECT_EQ(list.SelectedRows(), QList<int>({1, 3}));
  list.Remove(1);
  EXPECT_EQ(list.SelectedCount(), 1);
  EXPECT_TRUE(list.Selected(2));
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 4);
  EXPECT_TRUE(list.Selected(0));
  list.DeselectAll();
  EXPECT_EQ(list.SelectedCount(), 0);
  EXPECT_FALSE(list.Selected(2));
  list.SetSelected(0, true);
  list.Clear();
  EXPECT_EQ(list.SelectedCount(), 0);
}

TEST(RowListCurrentRow, FollowsItsRowAndIsMinusOneWhenGone) {
  RowList list;
  EXPECT_EQ(list.CurrentRow(), -1);
  for (const char* text : {"a", "b", "c"}) list.Append(text);
  list.SetCurrentRow(1);
  list.Insert(0, "front");
  EXPECT_EQ(list.CurrentRow(), 2);
  EXPECT_EQ(list.Text(list.CurrentRow()), "b");
  list.Remove(0);
  EXPECT_EQ(list.CurrentRow(), 1);
  list.Remove(1);
  EXPECT_EQ(list.CurrentRow(), -1);
  list.SetCurrentRow(7);
  EXPECT_EQ(list.CurrentRow(), -1);
  list.SetCurrentRow(0);
  list.Clear();
  EXPECT_EQ(list.CurrentRow(), -1);
}

TEST(RowListModel, AppendsReachTheViewInOneBatch) {
  RowList list;
  QList<std::pair<int, int>> inserted;
  QObject::connect(&list, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex&, int first, int last) {
                     EXPECT_EQ(list.rowCount(), last + 1);
                     inserted.append({first, last});
                   });
  for (int i = 0; i < 1000; ++i) list.Append(QString::number(i));
  EXPECT_EQ(list.Count(), 1000);     // the program sees them at once
  EXPECT_EQ(list.rowCount(), 0);     // the view when the event loop runs
  QCoreApplication::processEvents();
  EXPECT_EQ(inserted, (QList<std::pair<int, int>>{{0, 999}}));

  // Any other change first tells the view of the rows still pending.
  list.Append("a");
  list.Append("b");
  int removed_at = -1;
  QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved,
                   [&](const QModelIndex&, int first, int) {
                     EXPECT_EQ(list.rowCount(), 1002);
                     removed_at = first;
                   });
  list.Remove(1000);
  EXPECT_EQ(removed_at, 1000);
  EXPECT_EQ(inserted.last(), (std::pair<int, int>{1000, 1001}));
  EXPECT_EQ(list.rowCount(), 1001);
  EXPECT_EQ(list.data(list.index(1000)).toString(), "b");

  // With redrawing off, appends wait until it is turned on again.
  list.SetRedraw(false);
  list.Append("c");
  QCoreApplication::processEvents();
  EXPECT_EQ(list.rowCount(), 1001);
  list.SetRedraw(true);
  EXPECT_EQ(list.rowCount(), 1002);
  EXPECT_EQ(inserted.last(), (std::pair<int, int>{1001, 1001}));
}

TEST(RowListModel, RolesCarryTheRowFields) {
  RowList list;
  list.Insert(0, "http://host/a.gif", "GIF", 7, QStringLiteral("picture"));
  list.SetSelected(0, true);
  const QModelIndex row = list.index(0);
  EXPECT_EQ(list.data(row, Qt::DisplayRole).toString(), "http://host/a.gif");
  EXPECT_EQ(list.data(row, Qt::DecorationRole).toString(), "picture");
  EXPECT_TRUE(list.data(row, RowList::SelectedRole).toBool());
  EXPECT_EQ(list.data(row, RowList::SecondTextRole).toString(), "GIF");
  EXPECT_EQ(list.data(row, RowList::NumberRole).toInt(), 7);
  EXPECT_TRUE(list.setData(row, false, RowList::SelectedRole));
  EXPECT_EQ(list.SelectedCount(), 0);

  // A known size is shown after the text, never written into it.
  EXPECT_EQ(list.Size(0), -1);
  list.SetSize(0, 12 * 1024);
  EXPECT_EQ(list.data(row, Qt::DisplayRole).toString(), "http://host/a.gif (12k)");
  EXPECT_EQ(list.ShownText(0), "http://host/a.gif (12k)");
  EXPECT_EQ(list.Text(0), "http://host/a.gif");
  EXPECT_EQ(list.Find("http://host/a.gif"), 0);
}

class RowListFile : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath("list.lst"); }
  void WriteRaw(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_F(RowListFile, SaveAndLoadGiveBackEveryRowsTextNumberAndPosition) {
  RowList list;
  const QStringList texts = {"gif",        "",    "tab\there", "back\\slash",
                             "two\nlines", "été", " spaced "};
  for (int i = 0; i < texts.size(); ++i) list.Insert(i, texts.at(i), QString(), i % 2);
  list.SetNumber(2, -5);
  ASSERT_TRUE(list.SaveToFile(Path()));

  RowList loaded;
  loaded.Append("left over");
  ASSERT_TRUE(loaded.LoadFromFile(Path()));
  EXPECT_EQ(Texts(loaded), texts);
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(loaded.Number(i), list.Number(i)) << i;
  EXPECT_EQ(loaded.Find("ÉTÉ"), 5);
}

TEST_F(RowListFile, HandEditedLinesLoadWithoutLosingRows) {
  WriteRaw("gif\t1\r\n"
           "\n"
           "   \n"
           "jpg 1\n"
           "png\n"
           "bmp\tyes\n"
           "tif\t\n"
           "mp3\t 0 \n"
           "a\\qb\t1\n"
           "\t1\n"
           "last\t1");
  RowList list;
  ASSERT_TRUE(list.LoadFromFile(Path()));
  EXPECT_EQ(Texts(list),
            QStringList({"gif", "jpg", "png", "bmp", "tif", "mp3", "a\\qb", "", "last"}));
  const QList<int> numbers = {1, 1, 0, 0, 0, 0, 1, 1, 1};
  for (int i = 0; i < numbers.size(); ++i) EXPECT_EQ(list.Number(i), numbers.at(i)) << i;
}

TEST_F(RowListFile, MissingFileLeavesTheListAsItWas) {
  RowList list;
  list.Append("kept");
  EXPECT_FALSE(list.LoadFromFile(dir_.filePath("absent.lst")));
  EXPECT_EQ(Texts(list), QStringList({"kept"}));
  EXPECT_FALSE(list.SaveToFile(dir_.filePath("no/such/dir/list.lst")));
}

}  // namespace
}  // namespace kelvane
