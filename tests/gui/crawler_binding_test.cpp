/*
 * Runs a real crawl against a local pyftpdlib server serving a temporary tree that holds pub/sub.
 * The crawl-queue and listed-directories views must show the workspace's models. They must be
 * hidden before and after the crawl, and visible at every "Processing " status on panel 1.
 */
#include "gui/crawler_binding.h"

#include <QDir>
#include <QFile>
#include <QListView>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/lists/workspace.h"
#include "gui/gui_fixture.h"
#include "support/ftp_test_server.h"
#include "support/operation_run.h"

namespace kelvane {
namespace {

class CrawlerBindingTest : public testing::GuiFixture {};

TEST_F(CrawlerBindingTest, DirectoryListsShowOnlyWhileACrawlRuns) {
  // Settings are seeded before Start, which loads the window from them.
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  QTemporaryDir tree;
  ASSERT_TRUE(QDir().mkpath(tree.filePath("pub/sub")));
  testing::FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(tree.path(), &error)) << error.toStdString();

  Workspace& workspace = engine_->workspace;
  FtpCrawler& crawler = engine_->crawler;

  auto* queue = Find<QListView>("crawl_queue");
  auto* done = Find<QListView>("listed_directories");
  ASSERT_TRUE(queue && done);
  EXPECT_EQ(queue->model(), &workspace.crawl_queue);
  EXPECT_EQ(done->model(), &workspace.listed_directories);
  EXPECT_FALSE(queue->isVisible() || done->isVisible());

  // The flag starts true and is ANDed at each "Processing " status. If no such status came it
  // would stay true, so the directory count below also shows that listing happened.
  bool shown_while_listing = true;
  QObject::connect(&shell_->Status(), &StatusModel::StatusChanged,
                   [&](int panel, const QString& text) {
                     if (panel == 1 && text.startsWith("Processing ")) {
                       shown_while_listing &= queue->isVisible() && done->isVisible();
                     }
                   });
  crawler.SetAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port()));
  EXPECT_TRUE(testing::RunToEnd(crawler, "the crawl").IsDone());
  EXPECT_TRUE(shown_while_listing);
  // Three directories are listed: the root, pub and pub/sub.
  EXPECT_EQ(workspace.listed_directories.Count(), 3);
  EXPECT_FALSE(queue->isVisible() || done->isVisible());
}

}  // namespace
}  // namespace kelvane
