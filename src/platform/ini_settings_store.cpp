/*
 * Keeps the settings as text in a per-user INI file, or in one under KELVANE_CONFIG_DIR when that
 * variable is set, with every key placed in the settings group.
 */
#include "platform/ini_settings_store.h"

namespace kelvane {
namespace {

const QString kName = QStringLiteral("Kelvane!");
const QString kSection = QStringLiteral("Settings/");

}  // namespace

IniSettingsStore::IniSettingsStore() {
  const QString dir = qEnvironmentVariable("KELVANE_CONFIG_DIR");
  if (dir.isEmpty()) {
    settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kName, kName);
  } else {
    settings_ = std::make_unique<QSettings>(dir + '/' + kName + '/' + kName + ".ini",
                                            QSettings::IniFormat);
  }
}

QString IniSettingsStore::Read(const QString& key, const QString& default_text) const {
  return settings_->value(kSection + key, default_text).toString();
}

void IniSettingsStore::Write(const QString& key, const QString& text) {
  settings_->setValue(kSection + key, text);
  // Each write is synced at once, so the file holds it even if the program ends without a clean
  // shutdown.
  settings_->sync();
}

}  // namespace kelvane
