#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/run/prompter.h"
#include "core/run/settings_store.h"
#include "core/run/user_settings.h"
#include "core/setup/setup_state.h"

namespace kelvane {

// What the Setup dialog's boxes show when it opens, and what OK stores.
struct SetupFields {
  bool show_size = false;
  QString host;
  QString port;
  QString email;
  bool tray = false;
  QString font;
  QString font_size;
  int connections = 4;  // items and requests at once, per server too
  bool site_folders = false;  // "Keep the site's folders"
  int retries = 3;  // how often a failed retrieval is tried again
  ExistingFiles existing_files = ExistingFiles::KeepBoth;  // "When the file already exists"
  QString extra_certificates;  // "Extra trusted certificates (file)"
  FtpEncryption ftp_encryption = FtpEncryption::kWhenOffered;  // "FTP encryption"
};

// One line of the directory list: the open directory's ancestors from the
// root down, the open directory itself, then its subdirectories.
struct DirEntry {
  QString path;   // absolute, no "/" at the end except for the root
  QString label;  // the name shown
  int depth = 0;  // indentation level
  bool open = false;
};

// Every decision of the Setup dialog; the window only shows and forwards.
class SetupController {
 public:
  SetupController(UserSettings& user_settings, SettingsStore& settings);

  // The boxes' texts from the settings; font and size default to those of
  // the elements list (its family, and its size in points). Setting them
  // applies nothing.
  SetupFields ReadFields(const QString& list_family, double list_points) const;

  // Reads the stored destination, makes the default download directory (the
  // program folder's "Download"; installed, "Kelvane" in the user's download
  // directory), stores that as the destination when none is stored, and sets
  // DestDir. A destination that is not a directory gives the program folder
  // (installed: the default download directory).
  // Returns DestDir, the directory to open.
  QString SetDefaultDir();
  // The path with a "/" at its end.
  static QString AddPath(const QString& path);
  // The directory open in the directory list changed: it becomes the
  // destination when OK is pressed.
  void DirChange(const QString& path);
  // The destination OK will set; the run's destination until a directory is opened.
  QString ChosenDestination() const;

  // Asks for a name and makes that directory inside `open_dir`; the
  // destination stays. True when one was made.
  bool CreateDirectory(Prompter& prompter, const QString& open_dir);
  // Removes the highlighted directory when it is not the open one; only an
  // empty directory goes. True when one was removed.
  bool RemoveDirectory(Prompter& prompter, const QString& highlighted, const QString& open_dir);

  // A character typed into the port box is kept only if it is a digit or
  // Backspace.
  static bool PortKeyAccepted(QChar typed);
  // Each family once, in alphabetical order.
  static QStringList SortedFontNames(QStringList families);
  // "6" to "30".
  static QStringList FontSizes();

  // A family or size picked for the elements list's font is stored; an
  // empty family, or a size that is not a positive number, is not taken.
  // The family to apply, or the size in points, is returned when taken.
  std::optional<QString> FontPicked(const QString& family);
  std::optional<double> SizePicked(const QString& size);

  // OK: a changed proxy asks for a restart and takes effect in memory at
  // once; then the boxes (all but font and size, which FontPicked and
  // SizePicked store), the e-mail address and the destination opened in the
  // directory list are stored, and that destination is the run's. Nothing
  // before OK changes a setting, so Cancel leaves them all as they were.
  void Ok(Prompter& prompter, const SetupFields& fields);

 private:
  UserSettings& user_settings_;
  SettingsStore& settings_;
  QString chosen_destination_;  // empty: none opened
};

// Lines of the directory list with `open_dir` open.
QList<DirEntry> DirListEntries(const QString& open_dir);

// Whether the connect step asks for the sizes of the listed elements.
bool ShowPageSizes(const SettingsStore& settings);
// The connections one server gets at once (setting "Connections", 1 to 16).
int ConnectionsPerServer(const SettingsStore& settings);

// Makes the first creation of the setup state, hidden or not, also set the
// destination directory, as the dialog's load does; later creations keep the
// destination of the run. The main window installs it at start, so that the
// first wanted-type test sets DestDir; the dialog installs it when nothing did.
void InstallSetupLoad(SetupStateOwner& owner, UserSettings& user_settings,
                      SettingsStore& settings);

}  // namespace kelvane
