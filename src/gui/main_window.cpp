/*
 * Builds the main window's widgets and keeps them in step with the shell controller. The
 * constructor creates every pane, bar, menu and tray icon, then connects the controller's change
 * signals to the Apply methods, which copy its layout, status, headers and progress onto the
 * widgets. Panes sit on a central canvas with no layout manager, so their geometry comes only from
 * ApplyPanes. The window is the controller's host from construction until destruction.
 */
#include "gui/main_window.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "gui/long_list_view.h"
#include "gui/pane_focus_chain.h"
#include "gui/splitter_bar.h"
#include "gui/twip_units.h"

namespace kelvane {
namespace {

// Height in the units ToPixels converts from, not in pixels.
constexpr double kToolbarHeight = 570;

QListView* MakeList(QWidget* parent, const char* name) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  SetUpLongListView(*list);
  return list;
}

QTableView* MakeTable(QWidget* parent, const char* name) {
  auto* table = new QTableView(parent);
  table->setObjectName(QString::fromLatin1(name));
  SetUpLongTableView(*table);
  return table;
}

}  // namespace

// The Build calls run in this order because later steps use earlier widgets: the focus chain needs
// the display button made by BuildToolbar, and ApplyPanes needs the status label made by
// BuildStatusBar. Resources are loaded first so that the icon path can be found.
MainWindow::MainWindow(ShellController& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
  LoadGuiResources();
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Kelvane! v3.6"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));

  canvas_ = new QWidget(this);
  canvas_->setObjectName(QStringLiteral("canvas"));
  setCentralWidget(canvas_);
  BuildToolbar();
  BuildPanes();
  BuildHiddenHolders();
  BuildMenus();
  BuildStatusBar();
  BuildTray();
  BuildFocusChain();
  setAcceptDrops(true);

  // The controller gets the window and its signals are connected only once every widget exists;
  // menus, buttons and progress are applied at once, while panes, status and headers wait for
  // their signals.
  shell_.SetHost(this);
  connect(&shell_, &ShellController::LayoutChanged, this, &MainWindow::ApplyPanes);
  connect(&shell_, &ShellController::MenusChanged, this, &MainWindow::ApplyMenus);
  connect(&shell_.Buttons(), &CommandState::Changed, this, &MainWindow::ApplyButtons);
  connect(&shell_.Status(), &StatusModel::StatusChanged, this, &MainWindow::ApplyStatus);
  connect(&shell_.Status(), &StatusModel::HeaderChanged, this, &MainWindow::ApplyHeader);
  connect(&shell_.Status(), &StatusModel::ProgressChanged, this, &MainWindow::ApplyProgress);
  ApplyMenus();
  ApplyButtons();
  ApplyProgress();
}

MainWindow::~MainWindow() { shell_.SetHost(nullptr); }

// True only when start-up reports Ready; every other result counts as a failed load.
bool MainWindow::Load() { return shell_.StartUp() == ShellController::StartResult::Ready; }

QLabel* MainWindow::MakeHeader(const char* name, const QString& text) {
  auto* header = new QLabel(text, canvas_);
  header->setObjectName(QString::fromLatin1(name));
  header->setTextFormat(Qt::PlainText);
  header->setAutoFillBackground(true);
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(9.75);
  font.setBold(true);
  header->setFont(font);
  QPalette colours = header->palette();
  // The grey comes from the window's palette, not the label's; darker(150) divides its brightness
  // by 1.5, and a lightness of 140 or less is used unchanged.
  QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  // Some styles' grey text is too light to carry white letters.
  if (grey.lightness() > 140) grey = grey.darker(150);
  colours.setColor(QPalette::Window, grey);
  colours.setColor(QPalette::WindowText, Qt::white);
  header->setPalette(colours);
  return header;
}

void MainWindow::BuildPanes() {
  const StatusModel& status = shell_.Status();
  search_header_ = MakeHeader("search_header", status.HeaderText(StatusModel::Header::Search));

  top_frame_ = new QFrame(canvas_);
  top_frame_->setObjectName(QStringLiteral("top_frame"));
  top_frame_->setFrameShape(QFrame::NoFrame);
  address_combo_ = new QComboBox(top_frame_);
  address_combo_->setObjectName(QStringLiteral("address_combo"));
  // Editable so an address can be typed; NoInsert keeps the typed text from being added to the
  // list as a new item.
  address_combo_->setEditable(true);
  address_combo_->setInsertPolicy(QComboBox::NoInsert);
  preview_picture_ = new QLabel(top_frame_);
  preview_picture_->setObjectName(QStringLiteral("preview_picture"));
  preview_picture_->setScaledContents(true);  // stretch to fit

  elements_header_ =
      MakeHeader("elements_header", status.HeaderText(StatusModel::Header::Elements));
  progress_bar_ = new QProgressBar(canvas_);
  progress_bar_->setObjectName(QStringLiteral("progress_bar"));
  progress_bar_->setTextVisible(false);

  elements_list_ = MakeTable(canvas_, "elements_list");
  splitter_bar_ = new SplitterBar(canvas_);
  connect(splitter_bar_, &SplitterBar::Dragged, &shell_, &ShellController::SplitterDrag);
  connect(splitter_bar_, &SplitterBar::Dropped, &shell_, &ShellController::SplitterDrop);
  browser_view_ = new QWebEngineView(canvas_);
  browser_view_->setObjectName(QStringLiteral("browser_view"));
  // The flag is true from the start of a page load until it finishes, whether or not the load
  // succeeded.
  connect(browser_view_, &QWebEngineView::loadStarted, this, [this] { browser_loading_ = true; });
  connect(browser_view_, &QWebEngineView::loadFinished, this, [this] { browser_loading_ = false; });

  files_header_ = MakeHeader("files_header", status.HeaderText(StatusModel::Header::Files));
  files_list_ = MakeList(canvas_, "files_list");
  // Raised above every sibling on the canvas, including the lists and header made after it, so the
  // bar is not covered where their rectangles overlap.
  progress_bar_->raise();  // it sits on the header's right end
}

// Tab goes from the address box through the panes shown, and nowhere else.
void MainWindow::BuildFocusChain() {
  new PaneFocusChain({address_combo_, elements_list_, browser_view_, files_list_}, this);
  // The display button is kept out of Tab order, so focus moves only through the four panes.
  display_button_->setFocusPolicy(Qt::NoFocus);
}

// Both labels start hidden; the banner's picture is rendered from its SVG at a fixed pixel size
// here, so it is ready whenever it is shown.
void MainWindow::BuildHiddenHolders() {
  splash_picture_ = new QLabel(canvas_);
  splash_picture_->setObjectName(QStringLiteral("picSplash"));
  splash_picture_->hide();
  banner_ = new QLabel(canvas_);
  banner_->setObjectName(QStringLiteral("imgBanner"));
  banner_->setPixmap(QIcon(QStringLiteral(":/pictures/banner.svg")).pixmap(287, 38));
  banner_->hide();
}

void MainWindow::ApplyPanes() {
  const PaneLayout& p = shell_.Panes();
  // The toolbar always spans the full window width at the top; every other widget takes its
  // rectangle from the controller's layout, converted to pixels.
  tool_bar_->setGeometry(0, 0, width(), ToPixels(kToolbarHeight));
  search_header_->setGeometry(ToPixelRect(p.search_header));
  top_frame_->setGeometry(ToPixelRect(p.top_frame));
  preview_picture_->setGeometry(ToPixelRect(p.preview_picture));
  address_combo_->setGeometry(ToPixelRect(p.address_box));
  elements_header_->setGeometry(ToPixelRect(p.elements_header));
  progress_bar_->setGeometry(ToPixelRect(p.progress_bar));
  elements_list_->setGeometry(ToPixelRect(p.elements_list));
  splitter_bar_->setGeometry(ToPixelRect(p.splitter_bar));
  browser_view_->setGeometry(ToPixelRect(p.browser_view));
  files_header_->setGeometry(ToPixelRect(p.files_header));
  files_list_->setGeometry(ToPixelRect(p.files_list));
  elements_list_->setVisible(p.elements_list_visible);
  splitter_bar_->setVisible(p.splitter_bar_visible);
  browser_view_->setVisible(p.browser_visible);
  // The pointer over the splitter shows the drag direction; Default removes any cursor set
  // earlier, so the bar uses its parent's.
  switch (p.splitter_pointer) {
    case SplitterPointer::NorthSouth:
      splitter_bar_->setCursor(Qt::SizeVerCursor);
      break;
    case SplitterPointer::EastWest:
      splitter_bar_->setCursor(Qt::SizeHorCursor);
      break;
    case SplitterPointer::Default:
      splitter_bar_->unsetCursor();
      break;
  }
  // A width of zero or less leaves the left status panel's width as it was.
  if (p.status_panel_width > 0) status_left_->setFixedWidth(ToPixels(p.status_panel_width));
}

void MainWindow::ApplyStatus(int panel, const QString& text) {
  // Panel 1 is the left panel; any other number goes to the right one.
  QLabel* label = panel == 1 ? status_left_ : status_right_;
  label->setText(text);
  label->setToolTip(text);  // a long reason can be read whole
}

void MainWindow::ApplyHeader(StatusModel::Header header, const QString& text) {
  switch (header) {
    case StatusModel::Header::Search:
      search_header_->setText(text);
      break;
    case StatusModel::Header::Elements:
      elements_header_->setText(text);
      break;
    case StatusModel::Header::Files:
      files_header_->setText(text);
      break;
  }
}

void MainWindow::ApplyProgress() {
  const StatusModel& status = shell_.Status();
  // The maximum is set before the value, so the new value is checked against the new range and not
  // the old one.
  progress_bar_->setMaximum(status.ProgressMaximum());
  progress_bar_->setValue(status.ProgressValue());
  progress_bar_->setVisible(status.ProgressVisible());
}

}  // namespace kelvane
