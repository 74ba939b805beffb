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
  if (ConvertInteger(store.Read(kKeyPageLimit, kDefaultPageLimit), &page_limit) &&
      page_limit > 0)
    settings.page_limit_mib = page_limit;
  quint8 stored_view = quint8(ViewMode::None);
  ConvertByte(store.Read(kKeyViewMode, kDefaultViewMode), &stored_view);
  settings.view = ViewMode(stored_view);
  ConvertFlag(store.Read(kKeyPreview, kDefaultPreview), &settings.preview_on);
  settings.email = store.Read(kKeyEmail, kDefaultEmail);
  settings.keep_site_folders =
      store.Read(kKeySiteFolders, kDefaultSiteFolders).trimmed() == QLatin1String("1");
  settings.extra_certificates = store.Read(kKeyExtraCertificates, kDefaultExtraCertificates);
  settings.ftp_encryption = LoadFtpEncryption(store);
  settings.destination = LoadDestination(store);
  return settings;
}

FtpEncryption LoadFtpEncryption(const SettingsStore& store) {
  return ParseFtpEncryption(store.Read(kKeyFtpEncryption, kDefaultFtpEncryption))
      .value_or(FtpEncryption::kWhenOffered);
}

QString LoadDestination(SettingsStore& store) {
  const ProgramPlaces places = ProgramPlaces::Current();
  const QString download = places.DownloadFolder();
  QString destination = store.Read(kKeyDestDir, download);
  places.MakeDownloadFolder();
  if (destination.isEmpty()) {
    destination = download + u'/';
    store.Write(kKeyDestDir, destination);
  }
  if (!destination.endsWith(u'/')) destination += u'/';
  if (!QFileInfo(destination).isDir()) destination = places.FallbackFolder();
  return destination;
}

}  // namespace kelvane
