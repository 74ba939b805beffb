/*
 * Gives the window's tray icon a Show/Hide, Stop and Quit menu, and turns the end of a retrieval
 * batch or a crawl into a tray notice while the window is out of sight. The icon is looked up on
 * the window by name and may be absent, so each use checks it. Notify may show the icon for a
 * notice alone and flags that it did; the event filter on the window hides the icon again once a
 * Show or a state change finds the window back in sight.
 */
#include "gui/tray_binding.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>

#include "core/retrieval/retrieval_texts.h"
#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "gui/main_window.h"

namespace kelvane {

QString CrawlEndNotice(const OperationResult& result, int elements) {
  // A failure is checked first and wins over a stop. A stopped result with 12 elements gives
  // "Crawl stopped: 12 elements".
  if (result.IsFailed()) return QStringLiteral("Crawl failed: ") + result.reason;
  const QString found = QStringLiteral("%1 elements").arg(elements);
  if (result.IsStopped()) return QStringLiteral("Crawl stopped: ") + found;
  return QStringLiteral("Crawl ended: ") + found;
}

TrayBinding::TrayBinding(MainWindow& window, ShellController& shell, Engine& engine)
    : window_(window), shell_(shell) {
  tray_ = window_.findChild<QSystemTrayIcon*>(QStringLiteral("tray_icon"));
  // The menu belongs to the window, so it exists even when no tray icon is found.
  menu_ = new QMenu(&window_);
  menu_->setObjectName(QStringLiteral("tray_menu"));
  const auto add = [this](const char* name, const QString& caption) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  connect(add("trayShowHide", QStringLiteral("Show/Hide")), &QAction::triggered, this,
          &TrayBinding::ShowOrHide);
  connect(add("trayStop", QStringLiteral("Stop")), &QAction::triggered, &shell_.Command(),
          &Commands::StopAction);
  menu_->addSeparator();
  // The window's close asks, as the File menu's Exit does, when an operation runs.
  connect(add("trayQuit", QStringLiteral("Quit")), &QAction::triggered, &window_,
          &QWidget::close);
  if (tray_ != nullptr) tray_->setContextMenu(menu_);
  // The filter lets eventFilter see the window's Show and state-change events.
  window_.installEventFilter(this);

  RetrievalQueue& queue = engine.queue;
  connect(&queue, &RetrievalQueue::Finished, this,
          [this, &queue] { Notify(BatchSummaryText(queue.Counts())); });
  connect(&engine.crawler, &FtpCrawler::Finished, this,
          [this, &engine](const OperationResult& result) {
            // The element count is read when the crawl's Finished signal arrives, not when the
            // connection is made.
            Notify(CrawlEndNotice(result, engine.workspace.elements_list.Count()));
          });
}

void TrayBinding::ShowOrHide() {
  if (WindowOutOfSight()) {
    // Out of sight means hidden or minimised; bringing the window back is left to the shell.
    shell_.TrayActivated();
    return;
  }
  // Hidden, the window comes back only through the tray: the icon stays.
  if (tray_ != nullptr && QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
  window_.HideWindow();
}

bool TrayBinding::WindowOutOfSight() const {
  return !window_.isVisible() || window_.isMinimized();
}

void TrayBinding::Notify(const QString& text) {
  // While the window is in sight, no notice is shown and last_notice_ keeps its earlier text.
  if (!WindowOutOfSight()) return;
  last_notice_ = text;
  // The text is recorded even when there is no tray to show it in.
  if (tray_ == nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  // A notice needs the icon: shown for it alone, it goes when the window comes back.
  if (!tray_->isVisible()) {
    tray_->show();
    icon_for_notice_ = true;
  }
  tray_->showMessage(QStringLiteral("Kelvane!"), text, QSystemTrayIcon::Information);
}

bool TrayBinding::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (icon_for_notice_ && (type == QEvent::Show || type == QEvent::WindowStateChange) &&
      !WindowOutOfSight()) {
    icon_for_notice_ = false;
    if (tray_ != nullptr) tray_->hide();
  }
  // The filter only watches and never consumes an event.
  return QObject::eventFilter(watched, event);
}

}  // namespace kelvane
