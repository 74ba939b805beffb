/*
 * Keeps settings in a QMap for tests and logs every key passed to Write, in call order and with
 * repeats, so a test can check what the code under test saved.
 */
#pragma once

#include <QMap>
#include <QStringList>

#include "core/run/settings_store.h"

namespace kelvane::testing {

// A settings store in memory that remembers the order of its writes.
class MemorySettingsStore : public SettingsStore {
 public:
  QString Read(const QString& key, const QString& default_text) const override {
    return values_.value(key, default_text);
  }
  void Write(const QString& key, const QString& text) override {
    values_[key] = text;
    written_.append(key);
  }

  bool Has(const QString& key) const { return values_.contains(key); }
  QString Value(const QString& key) const { return values_.value(key); }
  // Set stores a value without logging it, so values a test presets stay out of WrittenKeys.
  void Set(const QString& key, const QString& text) { values_[key] = text; }
  const QStringList& WrittenKeys() const { return written_; }

 private:
  QMap<QString, QString> values_;
  QStringList written_;
};

}  // namespace kelvane::testing
