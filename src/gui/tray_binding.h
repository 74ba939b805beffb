#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace kelvane {

class Engine;
class MainWindow;
class ShellController;
struct OperationResult;

// The tray icon's menu (Show/Hide, Stop, Quit), and its notice when a batch
// or a crawl ends while the window is hidden or minimised.
class TrayBinding : public QObject {
  Q_OBJECT

 public:
  TrayBinding(MainWindow& window, ShellController& shell, Engine& engine);

  QMenu* Menu() const { return menu_; }
  // The last notice shown, for whoever checks it.
  const QString& LastNotice() const { return last_notice_; }

 private:
  void ShowOrHide();
  void Notify(const QString& text);
  bool WindowOutOfSight() const;

  MainWindow& window_;
  ShellController& shell_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* menu_ = nullptr;
  QString last_notice_;
};

// "Crawl ended: 2031 elements", "Crawl stopped: 12 elements", "Crawl failed: why".
QString CrawlEndNotice(const OperationResult& result, int elements);

}  // namespace kelvane
