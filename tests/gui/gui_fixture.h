#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/user_settings.h"
#include "core/shell/shell_controller.h"
#include "gui/program_window.h"
#include "gui/desktop_open.h"
#include "platform/ini_settings_store.h"
#include "platform/single_instance.h"
#include "support/scripted_prompter.h"

namespace kelvane::testing {

// The program's window, engine and bindings, built as the program builds them,
// over a temporary settings store, program folder and runtime directory, with
// a scripted prompter.
class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A value as an earlier run left it in the store.
  void Seed(const QString& key, const QString& value);
  // The keys a first run asks for, so start-up goes straight to the window.
  void SeedUsedBefore();
  // Builds the window with its engine and runs its load; shows it when the load succeeds.
  // The splash stays up for `splash_ms` (the program's one second by default
  // would make every test a second longer).
  bool Start(int splash_ms = 20);
  // Closes the window as the user would; true when it closed.
  bool Close();
  QString Stored(const QString& key) const;
  QString SettingsFile() const;

  template <typename T>
  T* Find(const char* name) const {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }

  QTemporaryDir config_;
  QTemporaryDir home_;
  QTemporaryDir runtime_;
  ScriptedPrompter prompter_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  std::unique_ptr<IniSettingsStore> store_;
  std::unique_ptr<SingleInstanceLock> guard_;
  DesktopOpener opener_;
  std::unique_ptr<ShellController> shell_;
  std::unique_ptr<ProgramWindow> program_;
  MainWindow* window_ = nullptr;  // the program's
  Engine* engine_ = nullptr;
};

// Watches for the first modal window called `name`: `inspect` sees it, then
// it is closed unless `close` is false or inspect closed it.
class ModalWatcher : public QObject {
 public:
  ModalWatcher(const QString& name, std::function<void(QWidget*)> inspect, bool close = true);
  bool Seen() const { return seen_; }

 private:
  QString name_;
  std::function<void(QWidget*)> inspect_;
  QTimer timer_;
  bool seen_ = false;
  bool close_ = true;
};

}  // namespace kelvane::testing
