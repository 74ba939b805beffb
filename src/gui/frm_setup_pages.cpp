// The Setup dialog's window and its four pages: widgets, texts and places.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "core/setup/file_type_catalogue.h"
#include "core/setup/setup_layout.h"
#include "core/setup/setup_texts.h"
#include "gui/frm_setup.h"

namespace kelvane {
namespace {

namespace layout = setup_layout;
namespace texts = setup_texts;

// Fixed conversion used by this page's helpers. No screen density is taken into account.
constexpr int kTwipsPerPixel = 15;

// Integer division truncates toward zero. For example, 1000 twips becomes 66 pixels and 1010 twips
// becomes 67.
QRect ToPixels(const layout::TwipRect& r) {
  return QRect(r.x / kTwipsPerPixel, r.y / kTwipsPerPixel, r.width / kTwipsPerPixel,
               r.height / kTwipsPerPixel);
}

// Sets a widget's pixel geometry from a twip rectangle and names it only when a non-empty name is
// given. It returns the same widget so creation and placement fit in one expression.
template <typename W>
W* Place(W* widget, const layout::TwipRect& rect, const QString& name = QString()) {
  widget->setGeometry(ToPixels(rect));
  if (!name.isEmpty()) widget->setObjectName(name);
  return widget;
}

// Creates a word-wrapped label anchored to the top-left of its rectangle, so long help texts flow
// downward.
QLabel* Text(QWidget* page, const QString& text, const layout::TwipRect& rect) {
  auto* label = Place(new QLabel(text, page), rect);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// A box, ticked for a wanted type.
QPixmap Glyph(bool wanted, qreal device_pixel_ratio) {
  const int side = layout::kGlyphSize / kTwipsPerPixel;
  // The backing pixmap has physical pixels. A side of 16 at a ratio of 2 gives 32 by 32, which
  // still paints as 16 logical pixels.
  QPixmap pixmap(QSize(side, side) * device_pixel_ratio);
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(80, 80, 80), 1));
  painter.setBrush(Qt::white);
  // The 2.5 offsets put the one-pixel pen on pixel centres, so the outline stays sharp.
  painter.drawRect(QRectF(2.5, 2.5, side - 5, side - 5));
  if (wanted) {
    painter.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick runs from the left middle, down to near the bottom centre, and up to the top-right
    // corner.
    const QPointF tick[] = {{4.5, side / 2.0}, {side / 2.0 - 1, side - 5.0}, {side - 4.0, 4.0}};
    painter.drawPolyline(tick, 3);
  }
  return pixmap;
}

}  // namespace

void FrmSetup::BuildWindow() {
  setObjectName(QStringLiteral("frmSetup"));
  setWindowTitle(texts::kCaption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  // The window cannot be resized. Its twip size is truncated to pixels in the same way as the
  // controls.
  setFixedSize(layout::kWindowWidth / kTwipsPerPixel, layout::kWindowHeight / kTwipsPerPixel);
  // The window is centred on the parent's screen, or else the primary screen, using the area left
  // free of taskbars. Without any screen it keeps its position.
  if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }

  const qreal ratio = devicePixelRatioF();
  // Both glyphs are drawn at this window's pixel ratio and handed to the setup state, which uses
  // them for unwanted and wanted types.
  context_.setup_state.SetGlyphs(Glyph(false, ratio), Glyph(true, ratio));

  // The tabs are added in this order, and the first tab is current when the window opens.
  tabs_ = Place(new QTabWidget(this), layout::kTabs, QStringLiteral("tabSetup"));
  tabs_->addTab(BuildDirectoryPage(), texts::kTabDirectory);
  tabs_->addTab(BuildFileTypesPage(), texts::kTabFileTypes);
  tabs_->addTab(BuildProxyPage(), texts::kTabProxy);
  tabs_->addTab(BuildGeneralPage(), texts::kTabGeneral);
  tabs_->setCurrentIndex(0);

  auto* ok = Place(new QPushButton(texts::kOk, this), layout::kOk, QStringLiteral("cmdOK"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &FrmSetup::cmdOK_Click);
}

QWidget* FrmSetup::BuildDirectoryPage() {
  auto* page = new QWidget;
  Text(page, texts::kDirectoryHelp, layout::kHelpText);

  drive_dialog_ = Place(new QComboBox(page), layout::kDriveDialog, QStringLiteral("DriveDialog"));
  // activated fires only on a user's choice, not when the drive list is filled or changed from
  // code.
  connect(drive_dialog_, &QComboBox::activated, this, &FrmSetup::DriveDialog_Change);

  dir_dialog_ = Place(new QTreeWidget(page), layout::kDirDialog, QStringLiteral("DirDialog"));
  dir_dialog_->setHeaderHidden(true);
  dir_dialog_->setRootIsDecorated(false);
  dir_dialog_->setIndentation(10);
  dir_dialog_->setItemsExpandable(false);
  dir_dialog_->installEventFilter(this);
  connect(dir_dialog_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OpenDirectory(item->data(0, Qt::UserRole).toString()); });

  file1_ = Place(new QListWidget(page), layout::kFile1, QStringLiteral("File1"));
  file1_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* new_dir = Place(new QPushButton(texts::kNewDir, page), layout::kNewDir,
                        QStringLiteral("cmdNewDir"));
  // Not an auto-default, so Enter on this page keeps going to OK instead of making a directory.
  new_dir->setAutoDefault(false);
  connect(new_dir, &QPushButton::clicked, this, &FrmSetup::cmdNewDir_Click);
  return page;
}

QWidget* FrmSetup::BuildFileTypesPage() {
  auto* page = new QWidget;
  Text(page, texts::kFileTypesHelp, layout::kHelpText);

  auto* toolbar = Place(new QToolBar(page), layout::kToolbar, QStringLiteral("Toolbar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto add = [&](const QString& text, auto handler) {
    // Each action is named after its caption text.
    QAction* action = toolbar->addAction(text, this, handler);
    action->setObjectName(text);
  };
  add(texts::kNew, [this] { catalogue_->AddFileTypes(context_.prompter); });
  // Every edit is saved already; saving again does no harm.
  add(texts::kSave, [this] { catalogue_->SaveCatalogue(); });
  add(texts::kDelete, [this] { catalogue_->DeleteFileType(); });
  add(texts::kNone, [this] { catalogue_->SetAllFileTypes(false); });
  add(texts::kAll, [this] { catalogue_->SetAllFileTypes(true); });

  lst_files_ = Place(new QListView(page), layout::kFileTypes, QStringLiteral("lstFiles"));
  lst_files_->setUniformItemSizes(true);
  lst_files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lst_files_->setSelectionMode(QAbstractItemView::SingleSelection);
  lst_files_->installEventFilter(this);
  SBList& list = catalogue_->List();
  // The view shows the catalogue's own list object, so the catalogue's edits appear without
  // copying.
  lst_files_->setModel(&list);
  connect(lst_files_, &QListView::clicked, this,
          [this](const QModelIndex& index) { lstFiles_Click(index.row()); });
  // Current-row moves by keyboard or click are passed to the list. The check skips this when no
  // catalogue is set.
  connect(lst_files_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (catalogue_) catalogue_->List().SetCurrentRow(index.row());
          });
  // The list's own row changes come back to the view, so each side follows the other.
  connect(&list, &SBList::CurrentRowChanged, this, &FrmSetup::SyncCurrentRow);
  return page;
}

QWidget* FrmSetup::BuildProxyPage() {
  auto* page = new QWidget;
  Text(page, texts::kProxyHelp, layout::kProxyHelp);
  Text(page, texts::kAddress, layout::kHostLabel);
  txt_host_ = Place(new QLineEdit(page), layout::kHost, QStringLiteral("txtHost"));
  Text(page, texts::kPort, layout::kPortLabel);
  txt_port_ = Place(new QLineEdit(page), layout::kPortBox, QStringLiteral("txtPort"));
  // The port box is filtered here as well.
  txt_port_->installEventFilter(this);
  auto* line = Place(new QFrame(page), layout::kDivider);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  Text(page, texts::kEmailAddress, layout::kEmailLabel);
  txt_email_ = Place(new QLineEdit(page), layout::kEmail, QStringLiteral("txtEmail"));
  return page;
}

QWidget* FrmSetup::BuildGeneralPage() {
  auto* page = new QWidget;
  Text(page, texts::kChooseFont, layout::kFontLabel);
  combo_f_ = Place(new QComboBox(page), layout::kFontBox, QStringLiteral("ComboF"));
  Text(page, texts::kChooseSize, layout::kSizeLabel);
  combo_s_ = Place(new QComboBox(page), layout::kSizeBox, QStringLiteral("comboS"));
  for (QComboBox* box : {combo_f_, combo_s_}) {
    // Editable so that a stored font or size missing from the list still shows.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  connect(combo_f_, &QComboBox::activated, this, [this](int index) {
    // The controller returns a new font from the old one and the picked name. The window keeps
    // that font and announces it.
    list_font_ = controller_.FontPicked(list_font_, combo_f_->itemText(index));
    emit ListFontChanged(list_font_);
  });
  connect(combo_s_, &QComboBox::activated, this, [this](int index) {
    list_font_ = controller_.SizePicked(list_font_, combo_s_->itemText(index));
    emit ListFontChanged(list_font_);
  });

  chk_size_ = Place(new QCheckBox(texts::kShowSizes, page), layout::kShowSizesBox,
                    QStringLiteral("chkSize"));
  // clicked fires only on a user's click, not on setChecked, so loading stored settings does not
  // reach the controller.
  connect(chk_size_, &QCheckBox::clicked, this,
          [this](bool checked) { controller_.ShowSizeClicked(checked); });
  chk_tray_ = Place(new QCheckBox(texts::kTray, page), layout::kTrayBox, QStringLiteral("chkTray"));
  connect(chk_tray_, &QCheckBox::clicked, this,
          [this](bool checked) { controller_.TrayClicked(checked); });
  return page;
}

}  // namespace kelvane
