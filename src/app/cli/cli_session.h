#pragma once

#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "app/cli/cli_interfaces.h"
#include "app/cli/cli_options.h"
#include "app/cli/cli_progress.h"
#include "core/harvest/current_page.h"
#include "core/harvest/headless_browser.h"
#include "core/lists/type_icons.h"
#include "core/outputs/email_walk.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/run/operations.h"
#include "core/run/user_settings.h"
#include "core/setup/setup_state.h"
#include "core/shell/shell_controller.h"
#include "engine/engine.h"
#include "platform/ini_settings_store.h"

namespace kelvane {

// Exit statuses of kelvane-cli.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = 130;

// The program's engine without a window: the same engine as the desktop
// program, with printing status, busy and prompt implementations.
class CliSession {
 public:
  explicit CliSession(const CliOptions& options);

  using Ended = std::function<void(int status)>;
  // Starts the command and returns; `ended` hears its exit status once it has
  // ended, from the event loop.
  void Start(Ended ended);
  // Ctrl+C: the Stop command.
  void Stop();

 private:
  // Applies the settings and options; false with a message on bad usage.
  bool Prepare();
  QString CataloguePath();
  // --cookies: the file's cookies into the session's jar at the start, and the
  // jar's back into the file at the end; false with a message when that fails.
  bool LoadCookies();
  bool SaveCookies();
  // Each command ends by calling End with its exit status.
  void List();
  void Get();
  void Emails();
  void End(int status);
  // Opens the one address like the connect step; `opened` hears false when it failed.
  void Harvest(std::function<void(bool)> opened);
  // The list after the harvest and the size check when one ran.
  void PrintList(bool ok, bool sized);
  QStringList AddressesToGet(bool* ok);
  // The addresses that may be asked for; each other one is reported with its
  // reason and counts as a failed item.
  QStringList AddressesNotRefused(const QStringList& addresses);
  // Feeds the progress line with the bytes of transfers and retrievals.
  void ConnectProgress();
  // An FTP server's first encrypted log-in is told: "host: Logged in (TLS 1.3)".
  void TellEncryptedLogIns();
  int StoppedOr(int status) const;
  bool ReportRetrieval(const QString& address, const OperationResult& result);
  // A word on standard error that --quiet leaves out.
  void Note(const QString& text);
  void Report(const QString& text);

  CliOptions options_;
  Ended ended_;
  // The whole command is one operation: a stop reaches whatever part of it runs.
  std::optional<OperationScope> command_;
  std::optional<QTemporaryDir> scratch_;  // made only for --types
  Operations operations_;
  UserSettings settings_;
  CurrentPage page_;
  IniSettingsStore store_;
  CliPrompter prompter_;
  CliInstanceGuard guard_;
  CliOpener opener_;
  ShellController shell_;
  std::unique_ptr<CliProgress> progress_;
  std::unique_ptr<SetupStateOwner> setup_state_;
  NoTypeIcons icons_;
  HeadlessBrowser browser_;
  // Built once the settings and options are applied.
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<EmailWalk> email_walk_;
  QSet<QString> told_encrypted_hosts_;
  bool cookies_loaded_ = false;
  bool get_all_done_ = true;  // every item of `get` so far was stored
};

}  // namespace kelvane
