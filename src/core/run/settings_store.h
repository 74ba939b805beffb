#pragma once

#include <QString>

namespace kelvane {

// The per-user key-value area: application "Kelvane!", section "Settings".
// Every value is text; an absent key reads as the default given.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual QString Read(const QString& key, const QString& default_text) const = 0;
  // Stored at once; a write that fails is ignored.
  virtual void Write(const QString& key, const QString& text) = 0;
};

}  // namespace kelvane
