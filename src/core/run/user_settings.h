#pragma once

#include <QString>
#include <QtGlobal>

#include "core/run/existing_files.h"
#include "core/run/ftp_encryption.h"
#include "core/run/view_mode.h"

namespace kelvane {

class SettingsStore;

// The user's choices that operations read: loaded from the settings store at
// start, changed by Setup (or kelvane-cli's options), written back at the end.
struct UserSettings {
  QString destination;  // the retrieval's folder; ends with "/"
  QString proxy_host;
  qint32 proxy_port = 1080;
  qint32 page_limit_mib = 64;  // the largest page source read and scanned
  qint32 max_rows = 5000000;   // the most rows one crawl lists
  QString email;
  ViewMode view = ViewMode::Vertical;
  bool preview_on = true;
  bool keep_site_folders = false;  // files go under HOST[_PORT]/path/ in the destination
  int retries = 3;  // how often a failed retrieval is tried again
  ExistingFiles existing_files = ExistingFiles::KeepBoth;  // a file of the wanted name is there
  QString extra_certificates;  // a PEM file trusted besides the system's; "" for none
  FtpEncryption ftp_encryption = FtpEncryption::kWhenOffered;  // for ftp:// addresses
};

// The user's choices as both faces start with them, from the keys the window
// has always written. The destination is the stored folder when it exists,
// else the download folder (made when missing, and stored as the choice when
// none was), else the fallback folder.
UserSettings LoadUserSettings(SettingsStore& store);
QString LoadDestination(SettingsStore& store);
// How often a failed retrieval is tried again (setting "Retries", 0 to 10).
int StoredRetries(const SettingsStore& store);
// "Keep the site's folders"; off when unset.
bool StoredSiteFolders(const SettingsStore& store);
// "When the file already exists"; keep both when unset or unknown.
ExistingFiles StoredExistingFiles(const SettingsStore& store);
// The stored FTP encryption; when-offered when none or an unknown one is stored.
FtpEncryption LoadFtpEncryption(const SettingsStore& store);

}  // namespace kelvane
