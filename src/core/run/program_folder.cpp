/*
 * Works out where the program reads and writes its files, from the executable's folder and
 * KELVANE_HOME. For() decides once whether the program counts as installed and which default
 * catalogue applies. Every other method branches on that flag: paths stay in the program folder
 * when not installed, and go under the user's generic data or download location when installed.
 * AsFolder yields a cleaned absolute path ending in "/", and the other paths are built on it by
 * plain concatenation.
 */
#include "core/run/program_folder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef KELVANE_DATA_FROM_BIN
#define KELVANE_DATA_FROM_BIN "../share/kelvane"
#endif

namespace kelvane {
namespace {

const QString kCatalogueName = QStringLiteral("Filetypes.lst");
const QString kDataFolderName = QStringLiteral("kelvane");
const QString kReadmeName = QStringLiteral("README.md");

// cleanPath drops any trailing slash, so one is added back. "/opt/k/bin/.." becomes "/opt/k/", and
// the root stays "/" rather than "//".
QString AsFolder(const QString& path) {
  QString folder = QDir::cleanPath(QDir(path).absolutePath());
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

// access(), not the permission bits: a read-only mount says no even to root.
bool Writable(const QString& folder) { return ::access(QFile::encodeName(folder), W_OK) == 0; }

// An empty path, which InstalledDataFile returns when it finds nothing, counts as no file.
bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// An installed file `name`: in the data folder that goes with the
// executable's folder (../share/kelvane), or in one of the system's data folders.
QString InstalledDataFile(const QString& executable_folder, const QString& name) {
  // cleanPath folds the relative part, so "/usr/bin" with "Filetypes.lst" gives
  // "/usr/share/kelvane/Filetypes.lst".
  const QString shipped = QDir::cleanPath(executable_folder + u'/' +
                                          QLatin1String(KELVANE_DATA_FROM_BIN) + u'/' + name);
  if (IsFile(shipped)) return shipped;
  constexpr auto kData = QStandardPaths::GenericDataLocation;
  const QString user_dir = QStandardPaths::writableLocation(kData);
  for (const QString& dir : QStandardPaths::standardLocations(kData)) {
    const QString candidate = dir + u'/' + kDataFolderName + u'/' + name;
    // The user's writable data folder is skipped because that is where DataFile writes the user's
    // own copy, so a file there is not the installed default.
    if (dir != user_dir && IsFile(candidate)) return candidate;
  }
  return QString();
}

QString ShippedReadme(const QString& executable_folder) {
  const QString beside = AsFolder(executable_folder) + kReadmeName;
  if (IsFile(beside)) return beside;
  const QString installed = InstalledDataFile(executable_folder, kReadmeName);
  return installed.isEmpty() ? beside : installed;
}

}  // namespace

QString ProgramFolder() { return ProgramPlaces::Current().Folder(); }

ProgramPlaces ProgramPlaces::Current() {
  return For(QCoreApplication::applicationDirPath(), qEnvironmentVariable("KELVANE_HOME"));
}

ProgramPlaces ProgramPlaces::For(const QString& executable_folder, const QString& home) {
  ProgramPlaces places;
  // KELVANE_HOME, when set, takes the place of the executable's folder.
  places.folder_ = AsFolder(home.isEmpty() ? executable_folder : home);
  // The documents go with the program, whatever KELVANE_HOME says.
  places.readme_ = ShippedReadme(executable_folder);
  const QString beside = places.folder_ + kCatalogueName;
  // With KELVANE_HOME the catalogue always belongs in the home folder and the program never counts
  // as installed, even if that folder is read-only. Without it, a catalogue beside the executable
  // makes the program installed only when that folder can't be written.
  if (!home.isEmpty() || IsFile(beside)) {
    places.default_catalogue_ = beside;
    places.installed_ = !home.isEmpty() ? false : !Writable(places.folder_);
    return places;
  }
  places.default_catalogue_ = InstalledDataFile(executable_folder, kCatalogueName);
  // With no catalogue beside the executable, an unwritable folder or a default found in the data
  // folders means installed. For example, /usr/bin together with /usr/share/kelvane/Filetypes.lst
  // gives installed, with that file as the default.
  places.installed_ = !Writable(places.folder_) || !places.default_catalogue_.isEmpty();
  // Run from a build folder that lost its catalogue: today's place, today's emptiness.
  if (!places.installed_) places.default_catalogue_ = beside;
  return places;
}

QString ProgramPlaces::CatalogueEditFile() const { return DataFile(kCatalogueName); }

QString ProgramPlaces::DataFile(const QString& name) const {
  if (!installed_) return folder_ + name;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
         kDataFolderName + u'/' + name;
}

// This is the same path DataFile("Browser") would give.
QString ProgramPlaces::BrowserProfileFolder() const {
  const QString name = QStringLiteral("Browser");
  if (!installed_) return folder_ + name;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
         kDataFolderName + u'/' + name;
}

QString ProgramPlaces::CatalogueFile() const {
  const QString edited = CatalogueEditFile();
  // When not installed, the edit file is read even if it is missing. When installed, the default
  // is used until the user's copy exists, and that default is empty if an unwritable folder had no
  // installed catalogue.
  return installed_ && !IsFile(edited) ? default_catalogue_ : edited;
}

QString ProgramPlaces::DownloadFolder() const {
  if (!installed_) return folder_ + QStringLiteral("Download");
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
         QStringLiteral("/Kelvane");
}

bool ProgramPlaces::MakeDownloadFolder() const {
  const QString folder = DownloadFolder();
  if (QFileInfo(folder).isDir()) return true;
  // The program folder exists; its Download is made alone, as always.
  if (!installed_) return QDir(folder_).mkdir(QStringLiteral("Download"));
  return QDir().mkpath(folder);
}

QString ProgramPlaces::FallbackFolder() const {
  if (!installed_) return folder_;
  const QString download = DownloadFolder();
  // If the download directory has not been made, the user's home folder is used instead.
  return AsFolder(QFileInfo(download).isDir() ? download : QDir::homePath());
}

}  // namespace kelvane
