#pragma once

#include <QString>

namespace kelvane {

// The program folder: KELVANE_HOME when set, else the executable's folder.
// Always ends with "/".
QString ProgramFolder();

// Where the program keeps the catalogue and puts retrieved files. Run from
// its build folder or with KELVANE_HOME, both live in the program folder.
// Installed, the user's catalogue is $XDG_DATA_HOME/kelvane/Filetypes.lst
// (written at the first edit, read from the installed default until then)
// and the default destination is a "Kelvane" folder in the user's download
// directory.
class ProgramPlaces {
 public:
  // For this process.
  static ProgramPlaces Current();
  // For an executable in `executable_folder`, with `home` as KELVANE_HOME.
  static ProgramPlaces For(const QString& executable_folder, const QString& home);

  // Installed: no KELVANE_HOME, and the program folder can't be written or
  // holds no catalogue while an installed default lies in the data folder.
  bool Installed() const { return installed_; }
  // Ends with "/".
  const QString& Folder() const { return folder_; }

  // The catalogue to read: the user's copy once there is one, else the default.
  QString CatalogueFile() const;
  // Where catalogue edits are written.
  QString CatalogueEditFile() const;
  // A file the program keeps for the user from run to run: in the program
  // folder, or, installed, in $XDG_DATA_HOME/kelvane/.
  QString DataFile(const QString& name) const;
  // The default destination directory, without a trailing "/".
  QString DownloadFolder() const;
  // Creates DownloadFolder() when it is missing; false when that failed.
  bool MakeDownloadFolder() const;
  // Where the embedded browser keeps its cookies and other stored data, as a
  // browser keeps its profile: "Browser" in the program folder, or
  // $XDG_DATA_HOME/kelvane/Browser when installed. No "/" at the end.
  QString BrowserProfileFolder() const;
  // Where a destination that is no directory falls back to; ends with "/".
  QString FallbackFolder() const;
  // The README page shipped with the program (Help -> Support): beside the
  // executable in a build, else in the installed data folder. When neither
  // has it, the place beside the executable, so that opening it says so.
  const QString& ReadmeFile() const { return readme_; }

 private:
  bool installed_ = false;
  QString folder_;
  QString default_catalogue_;
  QString readme_;
};

}  // namespace kelvane
