#pragma once

#include <QTemporaryDir>
#include <memory>

#include "app/cli/cli_interfaces.h"
#include "app/cli/cli_options.h"
#include "app/cli/cli_progress.h"
#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/connector.h"
#include "core/harvest/element_list.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/headless_browser.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/retrieval/ftp_retrieval.h"
#include "core/retrieval/http_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/setup/setup_state.h"
#include "core/shell/run_state.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"
#include "platform/ini_settings_store.h"

namespace kelvane {

// Exit statuses of kelvane-cli.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = 130;

// The program's engine put together without a window: the same connect step,
// crawler, size check and retrieval as the desktop program, with printing
// status, busy and prompt implementations.
class CliSession {
 public:
  explicit CliSession(const CliOptions& options);

  // Runs the command; the exit status.
  int Run();
  // Ctrl+C: the Stop command.
  void Stop();

 private:
  // Applies the settings and options; false with a message on bad usage.
  bool Prepare();
  QString CataloguePath();
  int List();
  int Get();
  int GetAtOnce(RetrievalQueue& queue, const QStringList& addresses, int connections);
  int Emails();
  // Opens the one address like the connect step; false when it failed.
  bool Harvest();
  QStringList AddressesToGet(bool* ok);
  // Feeds the progress line with the bytes of transfers and retrievals.
  void ConnectProgress();
  int StoppedOr(int status) const;
  bool ReportRetrieval(const RetrievalOutcome& outcome);
  void Report(const QString& text);

  CliOptions options_;
  QTemporaryDir scratch_;
  RunState run_;
  IniSettingsStore store_;
  CliPrompter prompter_;
  CliInstanceGuard guard_;
  CliOpener opener_;
  ShellController shell_;
  std::unique_ptr<CliProgress> progress_;
  Workspace workspace_;
  std::unique_ptr<SetupStateOwner> setup_state_;
  CliTypeIcons icons_;
  ElementList elements_;
  FtpEngine crawl_client_;
  FtpEngine retrieval_client_;
  NetworkTransferControl transfer_;
  NetworkHttpClient http_;
  AddressBox address_box_;
  HarvestView view_;
  HeadlessBrowser browser_;
  std::unique_ptr<PageFetch> fetch_;
  std::unique_ptr<PageScan> scan_;
  std::unique_ptr<Connector> connector_;
  std::unique_ptr<FtpCrawler> crawler_;
};

}  // namespace kelvane
