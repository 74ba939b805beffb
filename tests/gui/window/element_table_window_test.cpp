#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "core/lists/element_table.h"
#include "core/outputs/list_export.h"
#include "gui/element_filter_box.h"
#include "gui/element_table_binding.h"
#include "gui/gui_fixture.h"
#include "support/file_bytes.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class ElementTableWindowTest : public GuiFixture {
 protected:
  // Four rows, found in this order; the zip is the biggest.
  void AddRows() {
    auto row = [](const char* address, const char* type, qint64 size) {
      ListRow added;
      added.text = address;
      added.second_text = type;
      added.size = size;
      return added;
    };
    engine_->workspace.elements_list.AppendRows({row("http://a.example/one.gif", ".gif", 10),
                                                 row("http://a.example/big.zip", ".zip", 9000),
                                                 row("http://b.example/two.GIF", ".gif", -1),
                                                 row("http://b.example/notes.txt", ".txt", 50)});
    DrainEvents();
  }
  QTableView* View() const { return window_->ElementsView(); }
  QHeaderView* Header() const { return View()->horizontalHeader(); }
  ElementTable& Table() const { return engine_->workspace.elements_table; }
  QString ShownAddress(int row) const {
    return View()->model()->index(row, ElementTable::kAddress).data().toString();
  }
};

TEST_F(ElementTableWindowTest, ColumnsTheirOrderAndTheSortAreKeptForTheNextRun) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  AddRows();
  ASSERT_EQ(View()->model(), &Table());
  EXPECT_TRUE(Header()->isSectionHidden(ElementTable::kName));  // a first run shows the address
  EXPECT_EQ(ShownAddress(0), "http://a.example/one.gif");       // in the order found

  Header()->resizeSection(ElementTable::kHost, 222);
  Header()->moveSection(Header()->visualIndex(ElementTable::kSize), 0);
  // A click on the Size header twice: largest first.
  Header()->setSortIndicator(ElementTable::kSize, Qt::DescendingOrder);
  EXPECT_EQ(ShownAddress(0), "http://a.example/big.zip");
  program_->lists_shown.table_binding->ShowNameAndFolder(true);

  ASSERT_TRUE(Start());  // the next run
  EXPECT_EQ(Header()->sectionSize(ElementTable::kHost), 222);
  EXPECT_EQ(Header()->visualIndex(ElementTable::kSize), 0);
  EXPECT_EQ(Header()->sortIndicatorSection(), int(ElementTable::kSize));
  EXPECT_EQ(Header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_TRUE(Header()->isSectionHidden(ElementTable::kAddress));
  EXPECT_FALSE(Header()->isSectionHidden(ElementTable::kName));
  EXPECT_FALSE(Header()->isSectionHidden(ElementTable::kFolder));
  AddRows();  // rows found later come sorted too
  EXPECT_EQ(ShownAddress(0), "http://a.example/big.zip");
  EXPECT_EQ(View()->model()->index(0, ElementTable::kName).data().toString(), "big.zip");

  // A third click goes back to the order found.
  Header()->setSortIndicator(-1, Qt::AscendingOrder);
  EXPECT_EQ(ShownAddress(0), "http://a.example/one.gif");
}

TEST_F(ElementTableWindowTest, TheFilterBoxNarrowsTheListAndSelectAllExportAndFindFollowIt) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  AddRows();
  auto* filter = Find<QLineEdit>("elements_filter");
  ASSERT_NE(filter, nullptr);
  auto* header = Find<QLabel>("elements_header");

  QTest::keyClick(window_, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(filter->hasFocus());
  filter->setText("*.gif");
  WaitFor([&] { return View()->model()->rowCount() == 2; }, "the filter after the typing pause");
  EXPECT_EQ(header->text(), "  Elements (2 of 4)");
  EXPECT_EQ(ShownAddress(1), "http://b.example/two.GIF");

  // Select All takes what is shown, in the list and in the view.
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), (QList<int>{0, 2}));
  EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 2);

  // The export writes the rows shown, each line as ever.
  const QString path = home_.filePath("shown.txt");
  ASSERT_FALSE(
      ListExport::WriteExport(path, "http://a.example/", engine_->workspace.elements_list, &Table())
          .IsFailed());
  EXPECT_EQ(FileBytes(path), QByteArray("URL List for http://a.example/\r\n\r\n"
                                        "http://a.example/one.gif (10 bytes)\r\n"
                                        "http://b.example/two.GIF\r\n"));

  // A regular expression that does not compile shows nothing and says why.
  filter->setText("/(/");
  emit filter->returnPressed();
  EXPECT_EQ(View()->model()->rowCount(), 0);
  EXPECT_FALSE(filter->toolTip().isEmpty());
  EXPECT_EQ(header->text(), "  Elements (0 of 4)");
  EXPECT_EQ(engine_->workspace.elements_list.SelectedCount(), 0);  // nothing hidden stays selected

  filter->clear();
  emit filter->returnPressed();
  EXPECT_EQ(View()->model()->rowCount(), 4);
  EXPECT_EQ(header->text(), "  Elements (4)");
}

}  // namespace
}  // namespace kelvane::testing
