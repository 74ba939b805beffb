#pragma once

#include <QSettings>
#include <memory>

#include "core/run/settings_store.h"

namespace kelvane {

// The settings store on QSettings in INI form, per user, organisation and
// application "Kelvane!", group "Settings". KELVANE_CONFIG_DIR moves it.
class IniSettingsStore : public SettingsStore {
 public:
  IniSettingsStore();
  QString Read(const QString& key, const QString& default_text) const override;
  void Write(const QString& key, const QString& text) override;

  QString FilePath() const { return settings_->fileName(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace kelvane
