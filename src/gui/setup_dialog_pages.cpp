// The Setup dialog's window and its four pages: widgets, texts and places.
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "core/run/settings_keys.h"
#include "core/setup/file_type_catalogue.h"
#include "core/setup/setup_layout.h"
#include "core/setup/setup_texts.h"
#include "gui/setup_dialog.h"

namespace kelvane {
namespace {

namespace layout = setup_layout;
namespace texts = setup_texts;

// The layout sizes are in twips; at 15 twips per pixel, a 9000-twip width becomes 600 pixels.
constexpr int kTwipsPerPixel = 15;

// Sets the object name so that the widget can be found by name, and returns the same pointer with
// its own type for use in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Labels wrap and sit at the top left of their cell, so long help texts grow downward.
QLabel* Text(QWidget* page, const QString& text) {
  auto* label = new QLabel(text, page);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// A box, ticked for a wanted type.
QPixmap Glyph(bool wanted, qreal device_pixel_ratio) {
  // side is in logical pixels; the pixmap holds side × ratio device pixels, e.g. 16 at ratio 2
  // gives 32 × 32, and setDevicePixelRatio makes it paint at 16.
  const int side = layout::kGlyphSize / kTwipsPerPixel;
  QPixmap pixmap(QSize(side, side) * device_pixel_ratio);
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(80, 80, 80), 1));
  painter.setBrush(Qt::white);
  // The 2.5 offset puts the 1-pixel pen on pixel centres, which gives a sharp border with a
  // 2-pixel margin.
  painter.drawRect(QRectF(2.5, 2.5, side - 5, side - 5));
  if (wanted) {
    painter.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick runs from the left middle down to just below the centre and up to the top right,
    // e.g. side 16: (4.5, 8), (7, 11), (12, 4).
    const QPointF tick[] = {{4.5, side / 2.0}, {side / 2.0 - 1, side - 5.0}, {side - 4.0, 4.0}};
    painter.drawPolyline(tick, 3);
  }
  return pixmap;
}

}  // namespace

// Laid out, not placed: the dialog opens at least at its design size, grows
// to whatever its texts need in the user's font, and can be resized.
void SetupDialog::BuildWindow() {
  setObjectName(QStringLiteral("frmSetup"));
  setWindowTitle(texts::kCaption);
  // Title, close and maximize buttons, with no minimize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);

  const qreal ratio = devicePixelRatioF();
  // The glyphs are drawn at this dialog's pixel ratio and given to the setup state before the file
  // types page attaches its list.
  context_.setup_state.SetGlyphs(Glyph(false, ratio), Glyph(true, ratio));

  tabs_ = Named(new QTabWidget(this), QStringLiteral("tabSetup"));
  tabs_->setUsesScrollButtons(false);  // every tab's caption stays readable
  tabs_->addTab(BuildDirectoryPage(), texts::kTabDirectory);
  tabs_->addTab(BuildFileTypesPage(), texts::kTabFileTypes);
  tabs_->addTab(BuildProxyPage(), texts::kTabProxy);
  tabs_->addTab(BuildGeneralPage(), texts::kTabGeneral);
  tabs_->setCurrentIndex(0);

  auto* ok = Named(new QPushButton(texts::kOk, this), QStringLiteral("cmdOK"));
  // Enter runs SaveAndClose; Cancel is not auto-default, so focusing it does not take Enter away
  // from OK.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &SetupDialog::SaveAndClose);
  auto* cancel = Named(new QPushButton(texts::kCancel, this), QStringLiteral("cmdCancel"));
  cancel->setAutoDefault(false);
  // reject leads to done, which discards the state without saving.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* window = new QVBoxLayout(this);
  // The tabs take all the extra height when the dialog grows.
  window->addWidget(tabs_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  window->addLayout(buttons);

  const QSize design(layout::kWindowWidth / kTwipsPerPixel, layout::kWindowHeight / kTwipsPerPixel);
  // Each side takes the larger of design and hint, e.g. design 500 × 400 and hint 540 × 380 give
  // 540 × 400.
  resize(design.expandedTo(sizeHint()));
  if (QScreen* screen =
          parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // The size is then cut to the screen's free area, and the dialog is centred on the parent's
    // screen or, without a parent, on the primary screen.
    resize(size().boundedTo(area.size()));
    QRect frame(QPoint(), size());
    frame.moveCenter(area.center());
    move(frame.topLeft());
  }
}

QWidget* SetupDialog::BuildDirectoryPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(Text(page, texts::kDirectoryHelp), 0, 0, 1, 2);

  drive_dialog_ = Named(new QComboBox(page), QStringLiteral("DriveDialog"));
  // activated fires only for the user's choices, so SelectDrive's own setCurrentIndex opens
  // nothing.
  connect(drive_dialog_, &QComboBox::activated, this, &SetupDialog::DriveDialog_Change);
  grid->addWidget(drive_dialog_, 1, 0);

  dir_dialog_ = Named(new QTreeWidget(page), QStringLiteral("DirDialog"));
  dir_dialog_->setHeaderHidden(true);
  dir_dialog_->setRootIsDecorated(false);
  dir_dialog_->setIndentation(10);
  // Items cannot be collapsed or expanded by the user; FillDirList expands them all.
  dir_dialog_->setItemsExpandable(false);
  // The filter turns Delete into DirDialog_Delete.
  dir_dialog_->installEventFilter(this);
  connect(dir_dialog_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { OpenDirectory(item->data(0, Qt::UserRole).toString()); });
  grid->addWidget(dir_dialog_, 2, 0, 2, 1);

  folder_files_ = Named(new QListWidget(page), QStringLiteral("File1"));
  folder_files_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->addWidget(folder_files_, 1, 1, 2, 1);

  auto* new_dir = Named(new QPushButton(texts::kNewDir, page), QStringLiteral("cmdNewDir"));
  new_dir->setAutoDefault(false);
  connect(new_dir, &QPushButton::clicked, this, &SetupDialog::cmdNewDir_Click);
  grid->addWidget(new_dir, 3, 1, Qt::AlignLeft | Qt::AlignBottom);
  // Row 2 takes the extra height, so the tree and the file list grow while the New button stays at
  // the bottom.
  grid->setRowStretch(2, 1);
  return page;
}

QWidget* SetupDialog::BuildFileTypesPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addWidget(Text(page, texts::kFileTypesHelp));

  auto* toolbar = Named(new QToolBar(page), QStringLiteral("Toolbar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  const auto add = [&](const QString& text, auto handler) {
    QAction* action = toolbar->addAction(text, this, handler);
    // Each action is named after its text, so it can be found by name like the widgets.
    action->setObjectName(text);
  };
  add(texts::kNew, [this] { catalogue_->AddFileType(context_.prompter); });
  // Writes the file types now; OK writes them too, Cancel leaves what Save wrote.
  add(texts::kSave, [this] {
    if (!catalogue_->SaveCatalogue())
      context_.prompter.Critical(texts::kCatalogueSaveFailed.arg(catalogue_->EditPath()));
  });
  add(texts::kDelete, [this] { catalogue_->DeleteFileType(); });
  add(texts::kNone, [this] { catalogue_->SetAllFileTypes(false); });
  add(texts::kAll, [this] { catalogue_->SetAllFileTypes(true); });
  column->addWidget(toolbar);

  file_types_list_ = Named(new QListView(page), QStringLiteral("fileTypesList"));
  file_types_list_->setUniformItemSizes(true);
  // Rows are not edited in place; a click or Space toggles them instead.
  file_types_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  file_types_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  file_types_list_->installEventFilter(this);
  RowList& list = catalogue_->List();
  // The model belongs to the catalogue; DiscardState detaches it before the state goes.
  file_types_list_->setModel(&list);
  connect(file_types_list_, &QListView::clicked, this,
          [this](const QModelIndex& index) { ToggleClickedFileType(index.row()); });
  connect(file_types_list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            // catalogue_ is checked because DiscardState sets it to null, and after that the
            // handler must not reach the catalogue.
            if (catalogue_) catalogue_->List().SetCurrentRow(index.row());
          });
  // Current-row changes made in the catalogue are carried back to the view by SyncCurrentRow.
  connect(&list, &RowList::CurrentRowChanged, this, &SetupDialog::SyncCurrentRow);
  column->addWidget(file_types_list_, 1);
  return page;
}

QWidget* SetupDialog::BuildProxyPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(Text(page, texts::kProxyHelp), 0, 0, 1, 3);
  grid->addWidget(Text(page, texts::kAddress), 1, 0);
  txt_host_ = Named(new QLineEdit(page), QStringLiteral("txtHost"));
  grid->addWidget(txt_host_, 1, 1, 1, 2);
  grid->addWidget(Text(page, texts::kPort), 2, 0);
  txt_port_ = Named(new QLineEdit(page), QStringLiteral("txtPort"));
  txt_port_->setMaximumWidth(layout::kPortBox.width / kTwipsPerPixel);
  // The filter passes typed characters to the controller's port check.
  txt_port_->installEventFilter(this);
  grid->addWidget(txt_port_, 2, 1);
  auto* line = new QFrame(page);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  grid->addWidget(line, 3, 0, 1, 3);
  grid->addWidget(Text(page, texts::kEmailAddress), 4, 0);
  txt_email_ = Named(new QLineEdit(page), QStringLiteral("txtEmail"));
  grid->addWidget(txt_email_, 4, 1, 1, 2);
  grid->addWidget(Text(page, texts::kExtraCertificates), 5, 0);
  txt_extra_certificates_ = Named(new QLineEdit(page), QStringLiteral("txtExtraCertificates"));
  grid->addWidget(txt_extra_certificates_, 5, 1, 1, 2);
  grid->addWidget(Text(page, texts::kFtpEncryption), 6, 0);
  combo_ftp_encryption_ = Named(new QComboBox(page), QStringLiteral("comboFtpEncryption"));
  // Item order is the index that SaveAndClose casts to FtpEncryption.
  combo_ftp_encryption_->addItems({texts::kFtpWhenOffered, texts::kFtpRequire, texts::kFtpNever});
  grid->addWidget(combo_ftp_encryption_, 6, 1);
  // The button exists only when a forget_logins callback is given.
  if (context_.forget_logins) {
    auto* forget = Named(new QPushButton(texts::kForgetLogins, page), QStringLiteral("cmdForgetLogins"));
    forget->setAutoDefault(false);
    connect(forget, &QPushButton::clicked, this, [this, forget] {
      context_.forget_logins();
      forget->setEnabled(false);  // done: nothing is left to forget
    });
    grid->addWidget(forget, 7, 0, 1, 2, Qt::AlignLeft);
  }
  // Column 2 takes the spare width, and row 8 the spare height, which keeps the fields at the top.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(8, 1);
  return page;
}

QWidget* SetupDialog::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(Text(page, texts::kChooseFont), 0, 0);
  combo_f_ = Named(new QComboBox(page), QStringLiteral("ComboF"));
  grid->addWidget(combo_f_, 1, 0);
  grid->addWidget(Text(page, texts::kChooseSize), 0, 1);
  combo_s_ = Named(new QComboBox(page), QStringLiteral("comboS"));
  grid->addWidget(combo_s_, 1, 1);
  for (QComboBox* box : {combo_f_, combo_s_}) {
    // Editable so that a stored font or size missing from the list still shows.
    box->setEditable(true);
    // NoInsert keeps typed text from being added to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
  }

  chk_size_ = Named(new QCheckBox(texts::kShowSizes, page), QStringLiteral("chkSize"));
  grid->addWidget(chk_size_, 2, 0, 1, 2);
  chk_tray_ = Named(new QCheckBox(texts::kTray, page), QStringLiteral("chkTray"));
  grid->addWidget(chk_tray_, 3, 0, 1, 2);
  grid->addWidget(Text(page, texts::kConnectionsPerServer), 4, 0);
  spin_connections_ = Named(new QSpinBox(page), QStringLiteral("spinConnections"));
  // At least one connection per server; retries below may be zero.
  spin_connections_->setRange(1, kMostConnections);
  grid->addWidget(spin_connections_, 4, 1);
  chk_site_folders_ =
      Named(new QCheckBox(texts::kKeepSiteFolders, page), QStringLiteral("chkSiteFolders"));
  grid->addWidget(chk_site_folders_, 5, 0, 1, 2);
  grid->addWidget(Text(page, texts::kRetries), 6, 0);
  spin_retries_ = Named(new QSpinBox(page), QStringLiteral("spinRetries"));
  spin_retries_->setRange(0, kMostRetries);
  grid->addWidget(spin_retries_, 6, 1);
  grid->addWidget(Text(page, texts::kWhenFileExists), 7, 0);
  combo_existing_ = Named(new QComboBox(page), QStringLiteral("comboExisting"));
  // The item order must match the 0 to 2 range that SaveAndClose clamps to.
  combo_existing_->addItems({texts::kExistingKeepBoth, texts::kExistingSkip, texts::kExistingNewer});
  grid->addWidget(combo_existing_, 8, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(9, 1);
  return page;
}

}  // namespace kelvane
