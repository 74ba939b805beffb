#include "gui/crawler_binding.h"

#include <QDir>
#include <QFile>
#include <QListView>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/element_list.h"
#include "core/setup/type_icons.h"
#include "core/shell/workspace.h"
#include "gui/gui_fixture.h"
#include "platform/ftp/ftp_engine.h"
#include "support/ftp_test_server.h"

namespace kelvane {
namespace {

class NoIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return QString(); }
  QIcon ExtractTypeIcon(const QString&) override { return QIcon(); }
};

class CrawlerBindingTest : public testing::GuiFixture {};

TEST_F(CrawlerBindingTest, DirectoryListsShowOnlyWhileACrawlRuns) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  QTemporaryDir tree;
  ASSERT_TRUE(QDir().mkpath(tree.filePath("pub/sub")));
  testing::FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(tree.path(), &error)) << error.toStdString();

  Workspace workspace;
  NoIcons icons;
  ElementList elements(workspace.lstTree, icons, shell_->Status());
  FtpEngine ftpz;
  FtpCrawler crawler(CrawlContext{run_, shell_->Status(), shell_->Buttons(), workspace, elements,
                                  prompter_, ftpz, [](const QString&) { return QString(); }});
  BindCrawler(*window_, crawler, workspace);

  auto* queue = Find<QListView>("lstD1");
  auto* done = Find<QListView>("lstD3");
  ASSERT_TRUE(queue && done);
  EXPECT_EQ(queue->model(), &workspace.lstD1);
  EXPECT_EQ(done->model(), &workspace.lstD3);
  EXPECT_FALSE(queue->isVisible() || done->isVisible());

  bool shown_while_listing = true;
  QObject::connect(&shell_->Status(), &StatusModel::StatusChanged,
                   [&](int panel, const QString& text) {
                     if (panel == 1 && text.startsWith("Processing ")) {
                       shown_while_listing &= queue->isVisible() && done->isVisible();
                     }
                   });
  crawler.CrawlFtpSite(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()));
  EXPECT_TRUE(shown_while_listing);
  EXPECT_EQ(workspace.lstD3.Count(), 3);
  EXPECT_FALSE(queue->isVisible() || done->isVisible());
}

}  // namespace
}  // namespace kelvane
