/*
 * Builds the main window's widgets and keeps them in step with the ShellController. The
 * constructor creates the toolbar, panes, hidden picture holders, menus, status bar, tray and
 * address shortcuts, and then makes the window the controller's host. It connects the controller's
 * and its models' signals to the Apply methods and applies menus, buttons and progress once. Pane
 * geometry arrives as twip rectangles in PaneLayout and is converted on each LayoutChanged. Header
 * texts, status panels and the progress bar follow StatusModel signals. The destructor clears the
 * host again.
 */
#include "gui/frm_main.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "gui/long_list_view.h"
#include "gui/splitter_bar.h"
#include "gui/twip_units.h"

namespace kelvane {
namespace {

// Height in twips. ApplyPanes converts it with ToPixels and gives the toolbar the window's full
// width at this height.
constexpr double kToolbarHeight = 570;

// Creates a named list and applies the shared long-list setup to it.
QListView* MakeList(QWidget* parent, const char* name) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  SetUpLongListView(*list);
  return list;
}

}  // namespace

FrmMain::FrmMain(ShellController& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
  // Resources are registered first, because the window icon below is read from a ":/" resource
  // path.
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
  BuildAddressShortcuts();
  setAcceptDrops(true);

  // The controller can reach the window from here until the destructor sets the host back to null.
  shell_.SetHost(this);
  connect(&shell_, &ShellController::LayoutChanged, this, &FrmMain::ApplyPanes);
  connect(&shell_, &ShellController::MenusChanged, this, &FrmMain::ApplyMenus);
  connect(&shell_.Buttons(), &CommandState::Changed, this, &FrmMain::ApplyButtons);
  connect(&shell_.Status(), &StatusModel::StatusChanged, this, &FrmMain::ApplyStatus);
  connect(&shell_.Status(), &StatusModel::HeaderChanged, this, &FrmMain::ApplyHeader);
  connect(&shell_.Status(), &StatusModel::ProgressChanged, this, &FrmMain::ApplyProgress);
  // The signals only report later changes, so the current menus, buttons and progress are applied
  // once here. ApplyPanes is not called, so pane geometry first comes from a LayoutChanged.
  ApplyMenus();
  ApplyButtons();
  ApplyProgress();
}

FrmMain::~FrmMain() { shell_.SetHost(nullptr); }

// Returns true only when StartUp reports Ready. Every other start result gives false.
bool FrmMain::Load() { return shell_.StartUp() == ShellController::StartResult::Ready; }

// Builds a bold, plain-text header label with white letters on a filled grey background taken from
// this window's disabled text colour.
QLabel* FrmMain::MakeHeader(const char* name, const QString& text) {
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
  QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
  // Some styles' grey text is too light to carry white letters.
  if (grey.lightness() > 140) grey = grey.darker(150);
  // darker(150) divides the colour's value by 1.5, so a light grey becomes about two thirds as
  // bright.
  colours.setColor(QPalette::Window, grey);
  colours.setColor(QPalette::WindowText, Qt::white);
  header->setPalette(colours);
  return header;
}

void FrmMain::BuildPanes() {
  // The headers start with the model's current texts. ApplyHeader replaces them later.
  const StatusModel& status = shell_.Status();
  lblSearch_ = MakeHeader("lblSearch", status.HeaderText(StatusModel::Header::Search));

  frameTop_ = new QFrame(canvas_);
  frameTop_->setObjectName(QStringLiteral("frameTop"));
  frameTop_->setFrameShape(QFrame::NoFrame);
  // The address box is editable, and NoInsert keeps typed text from being added as a new entry.
  comboHTTP_ = new QComboBox(frameTop_);
  comboHTTP_->setObjectName(QStringLiteral("comboHTTP"));
  comboHTTP_->setEditable(true);
  comboHTTP_->setInsertPolicy(QComboBox::NoInsert);
  comboHTTP_->setGeometry(ToPixelRect({120, 120, 4455, 315}));
  Picture1_ = new QLabel(frameTop_);
  Picture1_->setObjectName(QStringLiteral("Picture1"));
  Picture1_->setScaledContents(true);  // stretch to fit

  lblSearch2_ = MakeHeader("lblSearch2", status.HeaderText(StatusModel::Header::Elements));
  progBar_ = new QProgressBar(canvas_);
  progBar_->setObjectName(QStringLiteral("progBar"));
  progBar_->setTextVisible(false);

  lstTree_ = MakeList(canvas_, "lstTree");
  cmdSep_ = new SplitterBar(canvas_);
  // The splitter only reports drags and drops to the controller. The bar's position comes back
  // through PaneLayout in ApplyPanes.
  connect(cmdSep_, &SplitterBar::Dragged, &shell_, &ShellController::SplitterDrag);
  connect(cmdSep_, &SplitterBar::Dropped, &shell_, &ShellController::SplitterDrop);
  wbrow_ = new QWebEngineView(canvas_);
  wbrow_->setObjectName(QStringLiteral("wbrow"));
  // browser_loading_ is true from the page's load start until its load finish.
  connect(wbrow_, &QWebEngineView::loadStarted, this, [this] { browser_loading_ = true; });
  connect(wbrow_, &QWebEngineView::loadFinished, this, [this] { browser_loading_ = false; });

  lblFiles_ = MakeHeader("lblFiles", status.HeaderText(StatusModel::Header::Files));
  lstFiles_ = MakeList(canvas_, "lstFiles");
  // Widgets made later draw above earlier siblings, and lblSearch2_ and lblFiles_ were made after
  // the bar. Raising the bar keeps it visible.
  progBar_->raise();  // it sits on the header's right end
}

void FrmMain::BuildHiddenHolders() {
  picSplash_ = new QLabel(canvas_);
  picSplash_->setObjectName(QStringLiteral("picSplash"));
  picSplash_->hide();
  imgBanner_ = new QLabel(canvas_);
  imgBanner_->setObjectName(QStringLiteral("imgBanner"));
  // The banner SVG is rendered once at 287 by 38 pixels and held in a hidden label.
  imgBanner_->setPixmap(QIcon(QStringLiteral(":/pictures/banner.svg")).pixmap(287, 38));
  imgBanner_->hide();
}

void FrmMain::ApplyPanes() {
  const PaneLayout& p = shell_.Panes();
  Toolbar1_->setGeometry(0, 0, width(), ToPixels(kToolbarHeight));
  lblSearch_->setGeometry(ToPixelRect(p.lblSearch));
  frameTop_->setGeometry(ToPixelRect(p.frameTop));
  Picture1_->setGeometry(ToPixelRect(p.Picture1));
  lblSearch2_->setGeometry(ToPixelRect(p.lblSearch2));
  progBar_->setGeometry(ToPixelRect(p.progBar));
  lstTree_->setGeometry(ToPixelRect(p.lstTree));
  cmdSep_->setGeometry(ToPixelRect(p.cmdSep));
  wbrow_->setGeometry(ToPixelRect(p.wbrow));
  lblFiles_->setGeometry(ToPixelRect(p.lblFiles));
  lstFiles_->setGeometry(ToPixelRect(p.lstFiles));
  lstTree_->setVisible(p.lstTree_visible);
  cmdSep_->setVisible(p.cmdSep_visible);
  wbrow_->setVisible(p.wbrow_visible);
  // The splitter shows a vertical or horizontal resize pointer, or loses any pointer it was given.
  switch (p.splitter_pointer) {
    case SplitterPointer::NorthSouth:
      cmdSep_->setCursor(Qt::SizeVerCursor);
      break;
    case SplitterPointer::EastWest:
      cmdSep_->setCursor(Qt::SizeHorCursor);
      break;
    case SplitterPointer::Default:
      cmdSep_->unsetCursor();
      break;
  }
  // A width of zero or less leaves the first status panel's width as it was.
  if (p.status_panel_width > 0) statPanel1_->setFixedWidth(ToPixels(p.status_panel_width));
}

void FrmMain::ApplyStatus(int panel, const QString& text) {
  // Panel 1 selects the first label. Any other number goes to the second.
  QLabel* label = panel == 1 ? statPanel1_ : statPanel2_;
  label->setText(text);
  label->setToolTip(text);  // a long reason can be read whole
}

void FrmMain::ApplyHeader(StatusModel::Header header, const QString& text) {
  switch (header) {
    case StatusModel::Header::Search:
      lblSearch_->setText(text);
      break;
    case StatusModel::Header::Elements:
      lblSearch2_->setText(text);
      break;
    case StatusModel::Header::Files:
      lblFiles_->setText(text);
      break;
  }
}

void FrmMain::ApplyProgress() {
  const StatusModel& status = shell_.Status();
  // The maximum is set before the value, because QProgressBar ignores a value outside its range.
  // With an old maximum of 100, a value of 250 would otherwise be dropped.
  progBar_->setMaximum(status.ProgressMaximum());
  progBar_->setValue(status.ProgressValue());
  progBar_->setVisible(status.ProgressVisible());
}

}  // namespace kelvane
