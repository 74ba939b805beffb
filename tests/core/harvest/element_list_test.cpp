#include "core/lists/element_list.h"

#include <gtest/gtest.h>

#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/status_model.h"

namespace kelvane {
namespace {

class RecordingIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString& type) override {
    asked << type;
    return QString();
  }
  QIcon ExtractTypeIcon(const QString&) override { return QIcon(); }
  QStringList asked;
};

TEST(ElementList, AddsEachAddressOnceIgnoringLetterCaseAndCountsInTheHeader) {
  RowList rows;
  RecordingIcons icons;
  StatusModel status;
  ElementList list(rows, icons, status);
  list.AddElement("http://host/a.gif", ".gif", ElementOrigin::Page);
  list.AddElement("HTTP://HOST/A.GIF", ".GIF", ElementOrigin::Page);
  list.AddElement("ftp://host/pub/b.zip", "ZIP", ElementOrigin::Crawl);
  list.UpdateCountHeader();

  ASSERT_EQ(rows.Count(), 2);
  EXPECT_EQ(rows.Text(0), "http://host/a.gif");
  EXPECT_EQ(rows.SecondText(0), ".gif");
  EXPECT_EQ(rows.SecondText(1), "ZIP");
  EXPECT_EQ(rows.Number(1), 0);
  EXPECT_TRUE(icons.asked.contains(".ZIP"));  // the dot is put in front for the icon
  EXPECT_EQ(status.HeaderText(StatusModel::Header::Elements), "  Elements (2)");
}

}  // namespace
}  // namespace kelvane
