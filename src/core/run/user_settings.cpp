/*
 * Turns the store's text values into the typed user choices, falling back to each key's default
 * text and to the struct's own values. The Stored and Load helpers each read one key and are also
 * called on their own by the Setup controller. LoadDestination is the only one that writes back to
 * the store and touches the file system.
 */
#include "core/run/user_settings.h"

#include <QFileInfo>

#include "core/run/program_folder.h"
#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"

namespace kelvane {

UserSettings LoadUserSettings(SettingsStore& store) {
  UserSettings settings;
  settings.proxy_host = store.Read(kKeyProxyHost, kDefaultProxyHost);
  ConvertInteger(store.Read(kKeyProxyPort, kDefaultProxyPort), &settings.proxy_port);
  qint32 page_limit = 0;
  // A zero or negative limit keeps the struct's default: 64 MiB for pages, 5000000 rows.
  if (ConvertInteger(store.Read(kKeyPageLimit, kDefaultPageLimit), &page_limit) &&
      page_limit > 0)
    settings.page_limit_mib = page_limit;
  qint32 max_rows = 0;
  if (ConvertInteger(store.Read(kKeyMaxRows, kDefaultMaxRows), &max_rows) && max_rows > 0)
    settings.max_rows = max_rows;
  quint8 stored_view = quint8(ViewMode::None);
  ConvertByte(store.Read(kKeyViewMode, kDefaultViewMode), &stored_view);
  // Any stored byte becomes a ViewMode, including numbers outside the listed ones.
  settings.view = ViewMode(stored_view);
  ConvertFlag(store.Read(kKeyPreview, kDefaultPreview), &settings.preview_on);
  settings.email = store.Read(kKeyEmail, kDefaultEmail);
  settings.keep_site_folders = StoredSiteFolders(store);
  settings.retries = StoredRetries(store);
  settings.existing_files = StoredExistingFiles(store);
  settings.extra_certificates = store.Read(kKeyExtraCertificates, kDefaultExtraCertificates);
  settings.ftp_encryption = LoadFtpEncryption(store);
  settings.destination = LoadDestination(store);
  return settings;
}

bool StoredSiteFolders(const SettingsStore& store) {
  return store.Read(kKeySiteFolders, kDefaultSiteFolders).trimmed() == QLatin1String("1");
}

ExistingFiles StoredExistingFiles(const SettingsStore& store) {
  return ExistingFilesFromText(store.Read(kKeyExistingFiles, kDefaultExistingFiles))
      .value_or(ExistingFiles::KeepBoth);
}

int StoredRetries(const SettingsStore& store) {
  bool ok = false;
  const int stored = store.Read(kKeyRetries, kDefaultRetries).trimmed().toInt(&ok);
  // Text that is not a number gives the default's number; a number is bounded to 0 to
  // kMostRetries, so -1 gives 0.
  if (!ok) return QString(kDefaultRetries).toInt();
  return qBound(0, stored, kMostRetries);
}

FtpEncryption LoadFtpEncryption(const SettingsStore& store) {
  return ParseFtpEncryption(store.Read(kKeyFtpEncryption, kDefaultFtpEncryption))
      .value_or(FtpEncryption::kWhenOffered);
}

QString LoadDestination(SettingsStore& store) {
  const ProgramPlaces places = ProgramPlaces::Current();
  const QString download = places.DownloadFolder();
  QString destination = store.Read(kKeyDestDir, download);
  // The download folder is made whether or not it ends up as the destination.
  places.MakeDownloadFolder();
  if (destination.isEmpty()) {
    // An empty stored path becomes the download folder with its slash and is written back, so
    // later loads read it.
    destination = download + u'/';
    store.Write(kKeyDestDir, destination);
  }
  if (!destination.endsWith(u'/')) destination += u'/';
  // Tested after the slash is added; a path that is not a directory gives the fallback folder,
  // which is returned without a slash being added here.
  if (!QFileInfo(destination).isDir()) destination = places.FallbackFolder();
  return destination;
}

}  // namespace kelvane
