/*
 * Puts two read-only list views on the main window's central widget, one for each of the
 * workspace's crawl row lists. Their visibility follows the crawler's DirectoryListsShownChanged
 * signal.
 */
#include "gui/crawler_binding.h"

#include <QListView>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/lists/workspace.h"
#include "gui/main_window.h"
#include "gui/twip_units.h"

namespace kelvane {
namespace {

// Rows can be neither edited nor selected; the view takes its place from twip coordinates and
// starts hidden until the crawler shows it.
QListView* MakeDirectoryList(QWidget* parent, const char* name, RowList& rows,
                             const TwipRect& place) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setModel(&rows);
  list->setGeometry(ToPixelRect(place));
  list->hide();
  return list;
}

}  // namespace

void BindCrawler(MainWindow& window, FtpCrawler& crawler, Workspace& workspace) {
  QWidget* canvas = window.centralWidget();
  // The queue sits directly above the listed directories: 2160 + 840 = 3000 twips, where the
  // second list begins.
  QListView* queue =
      MakeDirectoryList(canvas, "crawl_queue", workspace.crawl_queue, {840, 2160, 3015, 840});
  QListView* done = MakeDirectoryList(canvas, "listed_directories", workspace.listed_directories,
                                      {840, 3000, 3015, 645});
  QObject::connect(&crawler, &FtpCrawler::DirectoryListsShownChanged, queue,
                   [queue, done](bool shown) {
                     for (QListView* list : {queue, done}) {
                       list->setVisible(shown);
                       if (shown) list->raise();  // over the elements list
                     }
                   });
}

}  // namespace kelvane
