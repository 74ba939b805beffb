#include "core/lists/element_list.h"

#include <gtest/gtest.h>

#include "core/address/ftp_credentials.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/status_model.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

class RecordingIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString& type) override {
    asked << type;
    return QString();
  }
  QVariant ExtractTypeIcon(const QString&) override { return QVariant(); }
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

// An FTP server's names differ in letter case alone and name two files; a
// page's addresses that differ so name one, as today.
TEST(ElementList, CrawledRowsAreTheSameOnlyWhenExactlyTheSame) {
  RowList rows;
  RecordingIcons icons;
  StatusModel status;
  ElementList list(rows, icons, status);
  const struct {
    const char* address;
    ElementOrigin origin;
    bool added;
  } cases[] = {
      {"ftp://host/Case.gif", ElementOrigin::Crawl, true},
      {"ftp://host/case.gif", ElementOrigin::Crawl, true},
      {"ftp://host/case.gif", ElementOrigin::Crawl, false},
      {"ftp://host/CASE.gif", ElementOrigin::Crawl, true},
      {"ftp://host/Docs/a.zip", ElementOrigin::Crawl, true},
      {"ftp://host/docs/a.zip", ElementOrigin::Crawl, true},
      {"http://host/Pic.gif", ElementOrigin::Page, true},
      {"http://host/pic.gif", ElementOrigin::Page, false},
      {"FTP://HOST/CASE.GIF", ElementOrigin::Page, false},  // a page's link to a listed file
  };
  for (const auto& c : cases) {
    const int before = rows.Count();
    list.AddElement(c.address, ".gif", c.origin);
    EXPECT_EQ(rows.Count() > before, c.added) << c.address;
  }
  // Each twin is found as itself after rows before it went.
  rows.Remove(0);
  EXPECT_EQ(rows.Find("ftp://host/case.gif"), 0);
  list.AddElement("ftp://host/Case.gif", "GIF", ElementOrigin::Crawl);
  EXPECT_EQ(rows.Text(rows.Count() - 1), "ftp://host/Case.gif");
  list.AddElement("ftp://host/CASE.gif", "GIF", ElementOrigin::Crawl);
  EXPECT_EQ(rows.Text(rows.Count() - 1), "ftp://host/Case.gif");
}

// A page reached with "user:password@" lends its login to its links: the rows
// keep the user, and the password stays in memory for their retrieval.
TEST(ElementList, RowsKeepTheUserAndLeaveThePasswordInMemory) {
  RowList rows;
  RecordingIcons icons;
  StatusModel status;
  FtpCredentials logins;
  ElementList list(rows, icons, status);
  list.SetLogins(&logins);
  list.AddElement("http://alice:s3cret@host:8080/a.zip", ".zip", ElementOrigin::Page);
  list.AddElement("ftp://bob:p@ss@files.example/b.zip", ".zip", ElementOrigin::Page);
  EXPECT_EQ(rows.Text(0), "http://alice@host:8080/a.zip");
  EXPECT_EQ(rows.Text(1), "ftp://bob@files.example/b.zip");
  EXPECT_EQ(logins.PasswordFor("alice", "host", 8080), "s3cret");
  EXPECT_EQ(logins.WithPassword(QUrl(rows.Text(0))), QUrl("http://alice:s3cret@host:8080/a.zip"));
  EXPECT_EQ(logins.WithPassword(QUrl("http://alice@host:8081/a.zip")),
            QUrl("http://alice@host:8081/a.zip"));
}

}  // namespace
}  // namespace kelvane
