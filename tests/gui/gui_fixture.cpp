/*
 * Gives GUI tests a program run against temporary config, home and runtime directories, set
 * through environment variables. It keeps an INI settings store that tests seed before Start and
 * read back with Stored. Start builds the instance lock, shell and program window in that order,
 * and TearDown drops them again. ModalWatcher polls for one named modal dialog, inspects it and
 * can close it.
 */
#include "gui/gui_fixture.h"

#include <QDir>
#include <QSettings>

#include "support/wait_for.h"

namespace kelvane::testing {

void GuiFixture::SetUp() {
  // All three temporary directories must exist before their paths go into the environment.
  ASSERT_TRUE(config_.isValid() && home_.isValid() && runtime_.isValid());
  qputenv("KELVANE_CONFIG_DIR", config_.path().toUtf8());
  qputenv("KELVANE_HOME", home_.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  store_ = std::make_unique<IniSettingsStore>();
}

void GuiFixture::TearDown() {
  // The program window goes before the shell it was built on, and the shell before the lock and
  // store it holds references to. The raw pointers into the program are cleared with it.
  program_.reset();
  window_ = nullptr;
  engine_ = nullptr;
  shell_.reset();
  guard_.reset();
  store_.reset();
  // Clearing the variables keeps one test's directories from reaching the next.
  qunsetenv("KELVANE_CONFIG_DIR");
  qunsetenv("KELVANE_HOME");
  qunsetenv("XDG_RUNTIME_DIR");
}

void GuiFixture::Seed(const QString& key, const QString& value) { store_->Write(key, value); }

void GuiFixture::SeedUsedBefore() {
  Seed("QHShow", "1");
  Seed("Email", "me@example.org");
}

bool GuiFixture::Start(int splash_ms) {
  program_.reset();  // a restart: the last run's window goes before its shell
  guard_ = std::make_unique<SingleInstanceLock>();
  shell_ = std::make_unique<ShellController>(operations_, user_settings_, current_page_, *store_,
                                             prompter_, *guard_, opener_);
  program_ = std::make_unique<ProgramWindow>(*shell_);
  window_ = &program_->window;
  engine_ = &program_->engine;
  window_->SetSplashInterval(splash_ms);
  if (!window_->Load()) return false;
  window_->show();
  DrainEvents();
  return true;
}

bool GuiFixture::Close() {
  // A granted close writes the settings on the next turn and closes the window then.
  const bool closed = window_->close();
  // A refused close while a shutdown is under way waits for the window to be hidden instead of
  // giving up.
  if (!closed && shell_->ShuttingDown())
    WaitFor([this] { return !window_->isVisible(); }, "the window's close");
  DrainEvents();
  // True when the close went through at once, or when the shutdown it started has finished.
  return closed || shell_->ShutDownDone();
}

// "<absent>" marks a missing key, so it is told apart from a key stored with an empty value.
QString GuiFixture::Stored(const QString& key) const { return store_->Read(key, "<absent>"); }

QString GuiFixture::SettingsFile() const { return store_->FilePath(); }

// Checks every 20 ms and acts once, on the first active modal widget with the given object name.
// The QPointer lets the close be skipped when inspect has already destroyed the dialog.
ModalWatcher::ModalWatcher(const QString& name, std::function<void(QWidget*)> inspect, bool close)
    : name_(name), inspect_(std::move(inspect)), close_(close) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (seen_ || modal == nullptr || modal->objectName() != name_) return;
    seen_ = true;
    QPointer<QWidget> guard(modal);
    if (inspect_) inspect_(modal);
    if (close_ && guard) guard->close();
  });
  timer_.start();
}

}  // namespace kelvane::testing
