#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"
#include "core/run/user_settings.h"
#include "core/setup/setup_state.h"
#include "gui/setup_dialog.h"
#include "platform/ini_settings_store.h"

namespace kelvane {

// Answers input boxes from a script (an exhausted script cancels) and records
// every box shown, as "title|prompt" for input boxes and the text for messages.
class ScriptedPrompter : public Prompter {
 public:
  Answer Message(const QString& text, Buttons, const QString&) override {
    shown << text;
    return Answer::Ok;
  }
  QString Input(const QString& prompt, const QString& title, const QString&) override {
    shown << title + '|' + prompt;
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }

  QStringList answers;
  QStringList shown;
};

// A fresh program folder and settings store for each test, and everything the
// Setup dialog works on.
class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid() && config_.isValid());
    saved_home_ = qgetenv("KELVANE_HOME");
    saved_config_ = qgetenv("KELVANE_CONFIG_DIR");
    qputenv("KELVANE_HOME", home_.path().toUtf8());
    qputenv("KELVANE_CONFIG_DIR", config_.path().toUtf8());
    settings_ = std::make_unique<IniSettingsStore>();
  }
  void TearDown() override {
    Restore("KELVANE_HOME", saved_home_);
    Restore("KELVANE_CONFIG_DIR", saved_config_);
  }
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  SetupContext Context() {
    return SetupContext{user_settings_, *settings_, owner_, prompter_,
                        [] { return QFont("DejaVu Sans", 9); }};
  }
  QString Home() const { return home_.path() + '/'; }
  QString Stored(const QString& key) const { return settings_->Read(key, "<absent>"); }

  QString CataloguePath() const { return Home() + "Filetypes.lst"; }
  void WriteCatalogue(const QByteArray& bytes) {
    QFile file(CataloguePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadCatalogue() const {
    QFile file(CataloguePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir home_;
  QTemporaryDir config_;
  QByteArray saved_home_;
  QByteArray saved_config_;
  std::unique_ptr<IniSettingsStore> settings_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  SetupStateOwner owner_{operations_};
  ScriptedPrompter prompter_;
};

}  // namespace kelvane
