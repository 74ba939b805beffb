#pragma once

#include <QDialog>
#include <QFont>
#include <functional>

#include "core/run/prompter.h"
#include "core/run/settings_store.h"
#include "core/run/user_settings.h"
#include "core/setup/setup_controller.h"
#include "core/setup/setup_state.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QListWidget;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane {

class FileTypeCatalogue;

// What the Setup dialog works on; all of it outlives the dialog.
struct SetupContext {
  UserSettings& user_settings;
  SettingsStore& settings;
  SetupStateOwner& setup_state;
  Prompter& prompter;
  // The elements list's current font, the default of the font boxes.
  std::function<QFont()> list_font;
  // "Forget cookies and logins": forgets them at once, whatever OK or Cancel
  // then does; none offers no such button.
  std::function<void()> forget_logins;
};

// The Setup dialog "Kelvane! Setup": destination directory, file types,
// proxy and e-mail address, display options. OK stores the settings and the
// file types; Cancel, Escape and the close box leave both as they were. It
// uses the setup state (made now if nothing made it before) and discards it
// when it closes.
class SetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SetupDialog(SetupContext context, QWidget* parent = nullptr);
  ~SetupDialog() override;

  // The directory open in the directory list, without a "/" at the end.
  const QString& OpenDir() const { return open_dir_; }

  void done(int result) override;

 signals:
  // OK with another font or size: the elements list takes this font.
  void ListFontChanged(const QFont& font);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  QWidget* BuildDirectoryPage();
  QWidget* BuildFileTypesPage();
  QWidget* BuildProxyPage();
  QWidget* BuildGeneralPage();
  void Load();

  // The directory list opens `path`; false, with nothing changed, when it
  // cannot be read.
  bool OpenDirectory(const QString& path);
  void FillDirList();
  void FillFileList();
  void FillDriveList();
  void SelectDrive();

  void cmdNewDir_Click();
  void DirDialog_Delete();
  void DriveDialog_Change(int index);
  void ToggleClickedFileType(int row);
  void SyncCurrentRow(int row);
  void SaveAndClose();
  void ApplyFont(const SetupFields& shown);
  void DiscardState();

  SetupContext context_;
  SetupController controller_;
  FileTypeCatalogue* catalogue_ = nullptr;
  QFont list_font_;
  SetupFields loaded_;  // the boxes as the dialog opened
  QString open_dir_;

  QTabWidget* tabs_ = nullptr;
  QTreeWidget* dir_dialog_ = nullptr;
  QComboBox* drive_dialog_ = nullptr;
  QListWidget* folder_files_ = nullptr;
  QListView* file_types_list_ = nullptr;
  QLineEdit* txt_host_ = nullptr;
  QLineEdit* txt_port_ = nullptr;
  QLineEdit* txt_email_ = nullptr;
  QLineEdit* txt_extra_certificates_ = nullptr;
  QComboBox* combo_ftp_encryption_ = nullptr;
  QSpinBox* spin_connections_ = nullptr;
  QSpinBox* spin_retries_ = nullptr;
  QComboBox* combo_f_ = nullptr;
  QComboBox* combo_s_ = nullptr;
  QCheckBox* chk_size_ = nullptr;
  QCheckBox* chk_tray_ = nullptr;
  QCheckBox* chk_site_folders_ = nullptr;
  QComboBox* combo_existing_ = nullptr;  // "When the file already exists"
};

}  // namespace kelvane
