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
// or a crawl ends while the window is hidden or minimised: where a tray is,
// the icon shows for the notice and goes again once the window is back.
class TrayBinding : public QObject {
  Q_OBJECT

 public:
  TrayBinding(MainWindow& window, ShellController& shell, Engine& engine);

  QMenu* Menu() const { return menu_; }
  // The last notice shown, for whoever checks it.
  const QString& LastNotice() const { return last_notice_; }

 protected:
  // Watches the window: back in sight, it takes away an icon shown for a notice.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowOrHide();
  void Notify(const QString& text);
  bool WindowOutOfSight() const;

  MainWindow& window_;
  ShellController& shell_;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* menu_ = nullptr;
  QString last_notice_;
  // The icon was shown for a notice alone (the window hides to the tray only
  // when the tray setting says so).
  bool icon_for_notice_ = false;
};

// "Crawl ended: 2031 elements", "Crawl stopped: 12 elements", "Crawl failed: why".
QString CrawlEndNotice(const OperationResult& result, int elements);

}  // namespace kelvane
