/*
 * Builds the Setup dialog's boxes from the controller's fields and writes them back on OK. The
 * constructor makes sure the setup state has a load step, takes its file-type catalogue, builds
 * the widgets and then fills them in Load. Load keeps a copy of the fields, so ApplyFont can tell
 * which font choices changed. The directory page works through OpenDirectory, which refills the
 * tree, the file list and the drive box in turn. done and the destructor both call DiscardState,
 * which does its work once because it clears catalogue_.
 */
#include "gui/setup_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTreeWidget>

#include "core/run/program_folder.h"
#include "core/setup/file_type_catalogue.h"
#include "core/setup/setup_texts.h"
#include "gui/desktop_type_icons.h"

namespace kelvane {
namespace {

// A character typed on the keyboard, as opposed to a shortcut or a key that
// moves, deletes or closes.
bool IsTypedCharacter(const QKeyEvent& key) {
  // A key with no text, such as a modifier pressed alone, types nothing.
  if (key.text().isEmpty()) return false;
  // Keys held with Control, Alt or Meta count as shortcuts, so the port filter lets them through
  // to their usual handling.
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QChar typed = key.text().at(0);
  // Backspace (character 8) is not printable but still counts as typed, so it too goes to the port
  // check.
  return typed.isPrint() || typed == QChar(8);
}

// Theme icons; when the desktop theme has no icon of that name, QIcon::fromTheme gives an empty
// icon.
QIcon FolderIcon(bool open) {
  return QIcon::fromTheme(open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
}

}  // namespace

SetupDialog::SetupDialog(SetupContext context, QWidget* parent)
    : QDialog(parent),
      context_(std::move(context)),
      controller_(context_.user_settings, context_.settings) {
  UseDesktopIconTheme();  // for the folder icons
  // A load step is installed only when none exists yet, so a state prepared earlier is used as it
  // stands.
  if (!context_.setup_state.HasLoadStep())
    InstallSetupLoad(context_.setup_state, context_.user_settings, context_.settings);
  // catalogue_ points into the setup state and stays usable until DiscardState clears it and
  // discards the state.
  catalogue_ = &context_.setup_state.Get().Catalogue();
  // BuildWindow must come first: Load writes into the widgets it creates, and the file types page
  // reads catalogue_.
  BuildWindow();
  Load();
}

SetupDialog::~SetupDialog() { DiscardState(); }

void SetupDialog::Load() {
  // Without a list_font callback, the dialog's own font is the default.
  list_font_ = context_.list_font ? context_.list_font() : font();
  // A font sized in pixels reports pointSizeF() as -1, so QFontInfo supplies the resolved point
  // size instead.
  const double points =
      list_font_.pointSizeF() > 0 ? list_font_.pointSizeF() : QFontInfo(list_font_).pointSizeF();
  const SetupFields fields = controller_.ReadFields(list_font_.family(), points);
  // Kept so that ApplyFont stores only the font choices the user changed.
  loaded_ = fields;
  chk_size_->setChecked(fields.show_size);
  txt_host_->setText(fields.host);
  txt_port_->setText(fields.port);
  txt_email_->setText(fields.email);
  chk_tray_->setChecked(fields.tray);
  spin_connections_->setValue(fields.connections);
  chk_site_folders_->setChecked(fields.site_folders);
  spin_retries_->setValue(fields.retries);
  // The enum value is used directly as the item index, so the items added in BuildGeneralPage must
  // follow the enum's order.
  combo_existing_->setCurrentIndex(int(fields.existing_files));
  txt_extra_certificates_->setText(fields.extra_certificates);
  combo_ftp_encryption_->setCurrentIndex(int(fields.ftp_encryption));

  // The drives are listed before any directory opens, so SelectDrive has items to match.
  FillDriveList();
  // The state's load has set the destination; a destination that has gone
  // since gives the program folder (installed: the download folder).
  if (!OpenDirectory(context_.user_settings.destination))
    OpenDirectory(ProgramPlaces::Current().FallbackFolder());

  combo_f_->addItems(SetupController::SortedFontNames(QFontDatabase::families()));
  combo_s_->addItems(SetupController::FontSizes());
  // Both boxes are editable, so a stored family or size missing from the lists still shows as
  // text.
  combo_f_->setCurrentText(fields.font);
  combo_s_->setCurrentText(fields.font_size);
}

bool SetupDialog::OpenDirectory(const QString& path) {
  const QFileInfo info(path);
  // On any failure nothing is touched, so the previous directory stays open.
  if (path.isEmpty() || !info.isDir() || !info.isReadable()) return false;
  // cleanPath drops a trailing "/" and resolves "." and "..", e.g. "/home/a/../b/" becomes
  // "/home/b".
  open_dir_ = QDir::cleanPath(info.absoluteFilePath());
  controller_.DirChange(open_dir_);
  FillDirList();
  FillFileList();
  // The drive box is updated last, so it shows the volume of the directory just opened.
  SelectDrive();
  return true;
}

void SetupDialog::FillDirList() {
  dir_dialog_->clear();
  QTreeWidgetItem* parent = nullptr;
  QTreeWidgetItem* open_item = nullptr;
  for (const DirEntry& entry : DirListEntries(open_dir_)) {
    // The root down to the open directory form a chain; the rest hang below it.
    const bool child = open_item != nullptr;
    // Until the entry marked open is met, each item nests under the one before it; later items
    // hang under the open one. Entries "/", "home", "user" (open), "docs" give the chain / > home
    // > user, with docs below user.
    QTreeWidgetItem* item = child    ? new QTreeWidgetItem(open_item)
                            : parent ? new QTreeWidgetItem(parent)
                                     : new QTreeWidgetItem(dir_dialog_);
    if (!child) parent = item;
    if (entry.open) open_item = item;
    item->setText(0, entry.label);
    item->setData(0, Qt::UserRole, entry.path);
    // Items in the chain get the open-folder icon; the directories below get the closed one.
    item->setIcon(0, FolderIcon(!child));
  }
  // The user cannot expand items, so everything is expanded here.
  dir_dialog_->expandAll();
  // When no entry is marked open, no item becomes current.
  if (open_item) {
    dir_dialog_->setCurrentItem(open_item);
    dir_dialog_->scrollToItem(open_item);
  }
}

void SetupDialog::FillFileList() {
  folder_files_->clear();
  // Only plain files are listed, sorted by name without regard to case; hidden files are left out
  // because QDir::Hidden is not asked for.
  folder_files_->addItems(QDir(open_dir_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void SetupDialog::FillDriveList() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are invalid or not ready are skipped.
    if (volume.isValid() && volume.isReady()) roots << volume.rootPath();
  }
  roots.sort();
  // Several mounts can share a root path; after sorting, removeDuplicates leaves each root once.
  roots.removeDuplicates();
  drive_dialog_->clear();
  drive_dialog_->addItems(roots);
}

// Shows the volume of the open directory; a programmatic choice, so it opens nothing.
void SetupDialog::SelectDrive() {
  const int index = drive_dialog_->findText(QStorageInfo(open_dir_).rootPath());
  // A root missing from the list (findText gives -1) leaves the box as it was.
  if (index >= 0) drive_dialog_->setCurrentIndex(index);
}

void SetupDialog::DriveDialog_Change(int index) {
  // When the chosen drive cannot be opened, the box goes back to the volume of the directory still
  // open.
  if (!OpenDirectory(drive_dialog_->itemText(index))) SelectDrive();
}

void SetupDialog::cmdNewDir_Click() {
  // The tree is refilled only when the controller reports that a directory was made.
  if (controller_.CreateDirectory(context_.prompter, open_dir_)) FillDirList();
}

void SetupDialog::DirDialog_Delete() {
  const QTreeWidgetItem* item = dir_dialog_->currentItem();
  // Without a current item, Delete does nothing.
  if (!item) return;
  if (controller_.RemoveDirectory(context_.prompter, item->data(0, Qt::UserRole).toString(),
                                  open_dir_))
    FillDirList();
}

void SetupDialog::ToggleClickedFileType(int row) {
  // The clicked row becomes current first, so the toggle acts on it.
  catalogue_->List().SetCurrentRow(row);
  catalogue_->ToggleFileType();
}

void SetupDialog::SyncCurrentRow(int row) {
  RowList& list = catalogue_->List();
  // The row list is flushed before the index is taken.
  list.Flush();
  const QModelIndex index = list.index(row);
  // Only a differing index is set, which keeps the view's currentChanged and the row list from
  // calling each other back and forth.
  if (file_types_list_->currentIndex() != index)
    file_types_list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // A typed character the controller refuses is swallowed here, so it never reaches the box; other
  // keys pass on.
  if (watched == txt_port_ && IsTypedCharacter(key)) {
    return !SetupController::PortKeyAccepted(key.text().at(0));
  }
  if (watched == file_types_list_ && key.key() == Qt::Key_Space) {
    catalogue_->ToggleFileType();
    // Consumed, so the list view does not also react to Space.
    return true;
  }
  if (watched == dir_dialog_ && key.key() == Qt::Key_Delete) {
    DirDialog_Delete();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void SetupDialog::SaveAndClose() {
  SetupFields shown;
  shown.show_size = chk_size_->isChecked();
  shown.host = txt_host_->text();
  shown.port = txt_port_->text();
  shown.email = txt_email_->text();
  shown.tray = chk_tray_->isChecked();
  shown.font = combo_f_->currentText();
  shown.font_size = combo_s_->currentText();
  shown.connections = spin_connections_->value();
  shown.site_folders = chk_site_folders_->isChecked();
  shown.retries = spin_retries_->value();
  // qBound keeps the index within 0 to 2, so an empty box (index -1) stores the first choice.
  shown.existing_files = ExistingFiles(qBound(0, combo_existing_->currentIndex(), 2));
  shown.extra_certificates = txt_extra_certificates_->text();
  shown.ftp_encryption = FtpEncryption(combo_ftp_encryption_->currentIndex());
  controller_.Ok(context_.prompter, shown);
  ApplyFont(shown);
  // A failed catalogue save shows a message, but the dialog still closes with the other settings
  // already stored.
  if (!catalogue_->SaveCatalogue()) {
    context_.prompter.Critical(setup_texts::kCatalogueSaveFailed.arg(catalogue_->EditPath()));
  }
  accept();
}

// Only a family or size the user changed is stored, so that the list keeps
// following the desktop's font until one is picked.
void SetupDialog::ApplyFont(const SetupFields& shown) {
  // Choices are compared with the fields loaded at opening, not with the current font.
  const QFont before = list_font_;
  if (shown.font != loaded_.font) {
    if (const std::optional<QString> family = controller_.FontPicked(shown.font)) {
      // Family and family list are both set, so the list holds only the picked family.
      list_font_.setFamily(*family);
      list_font_.setFamilies({*family});
    }
  }
  if (shown.font_size != loaded_.font_size) {
    if (const std::optional<double> points = controller_.SizePicked(shown.font_size))
      list_font_.setPointSizeF(*points);
  }
  // No signal unless the font really differs, e.g. when the controller rejects both choices.
  if (list_font_ != before) emit ListFontChanged(list_font_);
}

void SetupDialog::done(int result) {
  // Every close goes through here (OK, Cancel, Escape, close box), so the state is discarded
  // before the dialog closes.
  DiscardState();
  QDialog::done(result);
}

void SetupDialog::DiscardState() {
  // A second call, from the destructor after done, stops here.
  if (!catalogue_) return;
  // The list model belongs to the catalogue in the state, so the view lets go of it before the
  // state is discarded.
  file_types_list_->setModel(nullptr);
  catalogue_ = nullptr;
  context_.setup_state.Discard();
}

}  // namespace kelvane
