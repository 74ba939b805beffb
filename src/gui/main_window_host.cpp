#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QWebEngineView>
#include <utility>

#include "gui/about_dialog.h"
#include "gui/dropped_address.h"
#include "gui/main_window.h"
#include "gui/quick_help_window.h"
#include "gui/splash_screen.h"
#include "gui/twip_units.h"

namespace kelvane {
namespace {

// The screen the window lies on: the one under its middle, which a window not
// yet shown has too once it is placed.
const QScreen* WindowScreen(const QWidget* widget) {
  const QScreen* screen = QGuiApplication::screenAt(widget->frameGeometry().center());
  if (screen == nullptr) screen = widget->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen;
}

QRect ScreenRect(const QWidget* widget) {
  const QScreen* screen = WindowScreen(widget);
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

TwipRect ToTwipRect(const QRect& area) {
  return TwipRect{ToTwips(area.x()), ToTwips(area.y()), ToTwips(area.width()),
                  ToTwips(area.height())};
}

void CloseAll(QList<QPointer<QWidget>>& windows) {
  for (const QPointer<QWidget>& window : windows)
    if (window) window->close();
  windows.removeAll(nullptr);
}

}  // namespace

// The outer position is that of the frame (as move() takes it); the size is
// the window's own, so that a stored geometry comes back unchanged.
TwipRect MainWindow::OuterGeometry() const {
  QRect normal = geometry();
  if ((isMinimized() || isMaximized()) && normalGeometry().isValid()) normal = normalGeometry();
  const QPoint frame_offset = geometry().topLeft() - pos();
  return TwipRect{ToTwips(normal.x() - frame_offset.x()), ToTwips(normal.y() - frame_offset.y()),
                  ToTwips(normal.width()), ToTwips(normal.height())};
}

TwipRect MainWindow::PresentGeometry() const {
  return TwipRect{ToTwips(x()), ToTwips(y()), ToTwips(width()), ToTwips(height())};
}

// On screen, a correction waits until the events at hand are handled: a
// window manager moves and resizes in separate steps, and may resize for a
// maximise before it says so. The pass then runs again on what is true by
// then, and its correction applies at once.
void MainWindow::SetOuterGeometry(const TwipRect& g) {
  if (!isVisible() || geometry_now_) {
    move(ToPixels(g.left), ToPixels(g.top));
    resize(ToPixels(g.width), ToPixels(g.height));
    return;
  }
  if (std::exchange(geometry_pass_queued_, true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        geometry_pass_queued_ = false;
        if (isMaximized() || isMinimized() || !isVisible()) return;
        geometry_now_ = true;
        shell_.LayoutPass();
        geometry_now_ = false;
      },
      Qt::QueuedConnection);
}

WindowShowState MainWindow::ShowState() const {
  if (isMinimized()) return WindowShowState::Minimized;
  if (isMaximized()) return WindowShowState::Maximized;
  return WindowShowState::Normal;
}

void MainWindow::ShowNormal() {
  showNormal();
  activateWindow();
}

// Asked before the window is on the screen, the maximise waits for it to be
// mapped; a window manager that has not taken it yet reports the normal state
// back once, and is asked again.
void MainWindow::ShowMaximized() {
  if (isVisible()) {
    showMaximized();
    return;
  }
  maximize_when_shown_ = true;
  maximize_retries_ = 2;
}

void MainWindow::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::HideWindow() { hide(); }

void MainWindow::CloseLater() {
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

TwipRect MainWindow::AvailableArea() const {
  const QScreen* screen = WindowScreen(this);
  return ToTwipRect(screen != nullptr ? screen->availableGeometry() : ScreenRect(this));
}

QList<TwipRect> MainWindow::ScreenAreas() const {
  QList<TwipRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(ToTwipRect(screen->availableGeometry()));
  return areas;
}

TwipPoint MainWindow::PointerPosition() const {
  const QPoint pointer = QCursor::pos();
  return TwipPoint{ToTwips(pointer.x()), ToTwips(pointer.y())};
}

// Until the window manager has framed the window the frame is unknown: none.
TwipRect MainWindow::FrameMargins() const {
  const QSize extra = frameGeometry().size() - geometry().size();
  return TwipRect{0, 0, ToTwips(extra.width()), ToTwips(extra.height())};
}

double MainWindow::ScreenWidth() const { return ToTwips(ScreenRect(this).width()); }
double MainWindow::ScreenHeight() const { return ToTwips(ScreenRect(this).height()); }

double MainWindow::AddressBoxHeight() const {
  return ToTwips(address_combo_->sizeHint().height());
}

double MainWindow::StatusBarTop() const { return ToTwips(canvas_->height()); }

void MainWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }

bool MainWindow::TrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void MainWindow::SetTrayVisible(bool visible) {
  if (TrayAvailable()) tray_icon_->setVisible(visible);
}

void MainWindow::SetTrayToolTip(const QString& tip) {
  tray_icon_->setIcon(windowIcon());
  tray_icon_->setToolTip(tip);
}

QString MainWindow::ListFontName() const { return elements_list_->font().family(); }
double MainWindow::ListFontSize() const { return elements_list_->font().pointSizeF(); }

void MainWindow::SetListFont(const QString& name, double point_size) {
  QFont font = elements_list_->font();
  if (!name.isEmpty()) font.setFamily(name);
  if (point_size > 0) font.setPointSizeF(point_size);
  elements_list_->setFont(font);
}

void MainWindow::ShowAddress(const QString& address) { address_combo_->setEditText(address); }

bool MainWindow::BrowserBusy() const { return browser_loading_; }

void MainWindow::ShowSplash() {
  const QPixmap picture = QIcon(QStringLiteral(":/pictures/splash.svg")).pixmap(350, 131);
  SplashScreen splash(
      picture, [this, picture] { splash_picture_->setPixmap(picture); }, splash_ms_);
  splash.ShowUntilClosed();
}

void MainWindow::ShowQuickHelp() {
  QuickHelpWindow help(
      banner_->pixmap(), [this] { shell_.QuickHelpLoaded(); }, this);
  RegisterSecondaryWindow(&help);
  help.exec();
}

void MainWindow::ShowAbout() {
  AboutDialog about(splash_picture_->pixmap(), this);
  RegisterSecondaryWindow(&about);
  about.exec();
}

void MainWindow::RegisterToolWindow(QWidget* window) { tool_windows_.append(window); }
void MainWindow::RegisterSecondaryWindow(QWidget* window) { secondary_windows_.append(window); }

void MainWindow::CloseToolWindows() { CloseAll(tool_windows_); }
void MainWindow::CloseSecondaryWindows() { CloseAll(secondary_windows_); }

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  shell_.LayoutPass();
}

// The window manager frames the window once it is shown, and the move that
// follows tells: the frame, now known, must fit on the screen as well.
void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (framed_ || !isVisible() || frameGeometry().size() == size()) return;
  framed_ = true;
  shell_.LayoutPass();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only right after the start: later a normal state is the user's restore.
  if (shown_clock_.isValid() && shown_clock_.elapsed() > 2000) maximize_retries_ = 0;
  if (event->type() == QEvent::WindowStateChange && maximize_retries_ > 0) {
    if (isMaximized()) {
      --maximize_retries_;
    } else {
      maximize_retries_ = 0;
      QMetaObject::invokeMethod(this, &QWidget::showMaximized, Qt::QueuedConnection);
    }
  }
  if (event->type() == QEvent::WindowStateChange) shell_.LayoutPass();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() != nullptr && !DroppedAddress(*event->mimeData()).isEmpty())
    event->acceptProposedAction();
}

// An address dropped on the window is opened as if handed over by a second start.
void MainWindow::dropEvent(QDropEvent* event) {
  const QString address = DroppedAddress(*event->mimeData());
  if (address.isEmpty()) return;
  event->acceptProposedAction();
  QMetaObject::invokeMethod(
      &shell_, [this, address] { shell_.AddressHandedOver(address); }, Qt::QueuedConnection);
}

// The address box has the focus at start: the first thing a user does is type.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (std::exchange(shown_before_, true)) return;
  address_combo_->setFocus(Qt::OtherFocusReason);
  shown_clock_.start();
  if (std::exchange(maximize_when_shown_, false))
    QMetaObject::invokeMethod(this, &QWidget::showMaximized, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!shell_.ShutDownDone() && !shell_.CloseRequest()) {
    event->ignore();
    return;
  }
  tray_icon_->hide();
  event->accept();
}

}  // namespace kelvane
