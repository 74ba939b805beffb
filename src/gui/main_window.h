#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include "core/shell/shell_controller.h"
#include "core/shell/window_host.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QTableView;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class QWebEngineView;

namespace kelvane {

class SplitterBar;

// The main window. It shows what the shell controller decides and forwards
// every gesture to it; it holds no rules of its own.
class MainWindow : public QMainWindow, public WindowHost {
  Q_OBJECT

 public:
  explicit MainWindow(ShellController& shell, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's load: start-up. False when another instance runs.
  bool Load();

  // Windows whose closing writes their own settings (large preview, find),
  // and the setup window, are closed by the shutdown once registered here.
  void RegisterToolWindow(QWidget* window);
  void RegisterSecondaryWindow(QWidget* window);

  QWebEngineView* Browser() const { return browser_view_; }
  QTableView* ElementsView() const { return elements_list_; }
  QListView* FilesView() const { return files_list_; }
  QComboBox* AddressBox() const { return address_combo_; }

  void ShowAbout();
  // Whether the last batch left failed items: Retry Failed is enabled only then.
  void SetFailedToRetry(bool failed);
  // How long the splash stays up; one second unless a test shortens it.
  // The splash is up for one second; tests shorten it.
  static constexpr int kSplashMilliseconds = 1000;
  void SetSplashInterval(int milliseconds) { splash_ms_ = milliseconds; }

  // WindowHost
  TwipRect OuterGeometry() const override;
  void SetOuterGeometry(const TwipRect& geometry) override;
  TwipRect PresentGeometry() const override;
  WindowShowState ShowState() const override;
  void ShowNormal() override;
  void ShowMaximized() override;
  void BringToFront() override;
  void HideWindow() override;
  void CloseLater() override;
  double ScreenWidth() const override;
  double ScreenHeight() const override;
  TwipRect AvailableArea() const override;
  QList<TwipRect> ScreenAreas() const override;
  TwipPoint PointerPosition() const override;
  TwipRect FrameMargins() const override;
  double AddressBoxHeight() const override;
  double StatusBarTop() const override;
  void SetCaption(const QString& caption) override;
  bool TrayAvailable() const override;
  void SetTrayVisible(bool visible) override;
  void SetTrayToolTip(const QString& tip) override;
  QString ListFontName() const override;
  double ListFontSize() const override;
  void SetListFont(const QString& name, double point_size) override;
  void ShowAddress(const QString& address) override;
  bool BrowserBusy() const override;
  void ShowSplash() override;
  void ShowQuickHelp() override;
  void CloseToolWindows() override;
  void CloseSecondaryWindows() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildPanes();
  void BuildHiddenHolders();
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildTray();
  void BuildAddressShortcuts(QMenu* menu);
  void BuildFocusChain();
  QAction* AddMenuItem(QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut = QKeySequence());
  QLabel* MakeHeader(const char* name, const QString& text);

  void ApplyPanes();
  void ApplyMenus();
  void ApplyButtons();
  void ApplyStatus(int panel, const QString& text);
  void ApplyHeader(StatusModel::Header header, const QString& text);
  void ApplyProgress();

  ShellController& shell_;
  QWidget* canvas_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  QLabel* search_header_ = nullptr;
  QFrame* top_frame_ = nullptr;
  QComboBox* address_combo_ = nullptr;
  QLabel* preview_picture_ = nullptr;
  QLabel* elements_header_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QTableView* elements_list_ = nullptr;
  SplitterBar* splitter_bar_ = nullptr;
  QWebEngineView* browser_view_ = nullptr;
  QLabel* files_header_ = nullptr;
  QListView* files_list_ = nullptr;
  QLabel* status_left_ = nullptr;
  QLabel* status_right_ = nullptr;
  QLabel* status_progress_ = nullptr;  // a retrieval's progress line
  QLabel* splash_picture_ = nullptr;
  QLabel* banner_ = nullptr;
  QSystemTrayIcon* tray_icon_ = nullptr;
  QToolButton* display_button_ = nullptr;
  QAction* display_browser_ = nullptr;
  QAction* display_elements_ = nullptr;
  QHash<QString, QAction*> actions_;  // menu items and toolbar buttons by name
  QList<QPointer<QWidget>> tool_windows_;
  QList<QPointer<QWidget>> secondary_windows_;
  bool browser_loading_ = false;
  bool failed_to_retry_ = false;
  bool shown_before_ = false;
  bool maximize_when_shown_ = false;
  int maximize_retries_ = 0;
  // Since the window was first shown: the start-up maximise is asked again if
  // undone this often.
  QElapsedTimer shown_clock_;
  bool framed_ = false;  // the window manager's frame has been seen and fitted on the screen
  bool geometry_pass_queued_ = false;  // a layout pass waits to correct the geometry
  bool geometry_now_ = false;          // that pass runs: its correction applies at once
  int splash_ms_ = kSplashMilliseconds;
};

}  // namespace kelvane
