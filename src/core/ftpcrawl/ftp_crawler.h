#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/address/ftp_address.h"
#include "core/ftpcrawl/crawl_connection.h"
#include "core/ftpcrawl/directory_queue.h"
#include "core/ftpcrawl/listing_parser.h"
#include "core/ftpcrawl/parallel_listing.h"
#include "core/run/command_state.h"
#include "core/run/operation.h"
#include "core/run/operation_result.h"

namespace kelvane {

class ElementList;
class FtpClient;
class Prompter;
class StatusModel;
struct UserSettings;
struct Workspace;

// What a crawl works with, all owned by the program for the whole run.
struct CrawlContext {
  Operations& operations;
  const UserSettings& settings;
  StatusModel& status;
  CommandState& buttons;
  Workspace& workspace;
  ElementList& elements;
  Prompter& prompter;
  FtpClient& crawl_client;  // the crawling client
  ListingParser::WantedType wanted_type;
  // When given, the connections of each crawl are asked for as it starts (the
  // setting may change between crawls), and the extra clients are made by
  // `make_client`; otherwise SetConnections decides.
  std::function<int()> connections = nullptr;
  std::function<std::unique_ptr<FtpClient>()> make_client = nullptr;
};

// Lists a whole FTP site, breadth first from its top directory, into the
// elements list: connect, greeting, log-in, FEAT, the climb to the top
// (CDUP and PWD until the directory stops changing), the listing over one or
// more connections, and the goodbye, each step advancing on the clients'
// events. The caller (the connect step) has cleared the run's flags, marked
// the window busy and emptied the elements list; it ends the busy period
// after the crawl. The result says why the site was not (wholly) listed.
class FtpCrawler : public Operation {
  Q_OBJECT

 public:
  using ClientFactory = std::function<std::unique_ptr<FtpClient>()>;

  explicit FtpCrawler(CrawlContext context, QObject* parent = nullptr);
  ~FtpCrawler() override;

  // The site the next Start() crawls ("ftp://[user[:password]@]host[:port]/...").
  void SetAddress(const QString& address) { address_ = address; }

  // Up to `count` control connections list the site at once; the first is the
  // crawling client, the others come from `make_client`. 1 lists over the
  // crawling client alone.
  void SetConnections(int count, ClientFactory make_client);

  FtpClient& CrawlClient() { return ctx_.crawl_client; }
  // The control connections the last crawl listed with at most.
  int Connections() const { return connections_; }
  // False lists with LIST even where the server offers MLSD (to compare the two).
  void SetMachineListingAllowed(bool allowed) { machine_listing_allowed_ = allowed; }
  // How long a silent server is waited for at each step (30 seconds).
  void SetWaitLimitSeconds(int seconds) { wait_limit_seconds_ = seconds; }
  // The last crawl logged in: the address reached a server that took it.
  bool LoggedIn() const { return reached_listing_; }
  const QString& ServerDir() const { return server_dir_; }
  ListingParser& Parser() { return parser_; }
  // Directories the last crawl could not list because the server went away.
  int UnlistedDirectories() const { return unlisted_; }
  // What the user should know about the last crawl's completeness: listings
  // the server cut short, directories too deep to follow.
  QStringList Warnings() const { return warnings_ + parser_.Warnings(); }

 protected:
  void Begin() override;
  void Halt() override;

 private:
  // What the crawl waits for.
  enum class Phase {
    kIdle,                  // no crawl runs
    kConnecting,            // the greeting
    kLoggingIn,             // USER/PASS
    kAskingFeatures,        // FEAT: MLSD or LIST
    kGoingUp,               // CDUP of the climb
    kAskingDirectory,       // PWD of the climb
    kAskingStartDirectory,  // PWD after a refused climb
    kListing,               // the parallel listing
    kClosingExtras,         // the extra connections' goodbyes
    kClosing,               // the crawling client's goodbye
  };

  // The handlers of the crawling client's events.
  void OnError(int number, const QString& description);
  void OnStateChanged();
  void OnProtocolStateChanged();
  void OnDirectoryReply();

  // Advance runs from the event loop after the clients' events, never inside them.
  void ScheduleAdvance();
  void Advance();
  bool Connected() const;
  bool ClientSettled() const;
  // The 30-second limit of a step, its seconds shown on the progress bar.
  void StartLimitedWait();
  void EndLimitedWait();
  void OnTick();
  // The password of the address's login; false (the reason kept) when there is none.
  bool FindPassword(const QString& address, FtpAddress* login);
  void AfterGreeting();
  void AfterLogIn();
  void AfterFeatures();
  void GoUp();
  void AfterClimbStep();
  void StartListing();
  void AdvanceListing();
  void OpenExtraConnections(ParallelListing& listing);
  void TakeParallelListing(CrawlConnection::Listing& listing);
  void AfterListing();
  void EndDirectory();
  void NoteTruncatedListing(const QString& reply);
  void StopWork();
  void CloseCrawlClient();
  void EndCrawl();
  void ShowWarnings();
  // "Directories: N listed, M left" on the status line.
  void ShowDirectoryCounts();
  // The crawl cannot go on: `failure` is what the status line says.
  void StopAtRowLimit();
  void Fail(const QString& failure);

  CrawlContext ctx_;
  DirectoryQueue queue_;
  ListingParser parser_;
  QString address_;
  FtpAddress login_;
  int port_ = 21;
  FtpEncryption encryption_ = FtpEncryption::kNever;  // of this crawl's sessions
  Phase phase_ = Phase::kIdle;
  QString server_dir_;
  QString previous_dir_;  // of the climb's last step
  QString last_error_;
  // The server refused the log-in: its reply, code included.
  int last_error_number_ = 0;
  // Why the crawl failed, as the status line says it; empty while it has not.
  QString failure_;
  bool reached_listing_ = false;
  bool machine_listing_ = false;
  bool machine_listing_allowed_ = true;
  bool stopping_ = false;
  bool advancing_ = false;  // a step runs
  int wait_limit_seconds_ = 30;
  bool wait_limit_passed_ = false;
  bool client_failed_ = false;  // the client reported an error since the step began
  int connections_ = 1;
  ClientFactory make_client_;
  std::unique_ptr<ParallelListing> listing_;
  ParallelListing::Progress listing_progress_ = ParallelListing::Progress::kGoingOn;
  std::optional<BusyScope> busy_;
  QTimer advance_timer_;
  QTimer wait_limit_;
  QTimer ticker_;
  QElapsedTimer wait_clock_;
  bool wait_shown_ = false;  // the progress bar shows the seconds of a wait
  int unlisted_ = 0;
  QStringList warnings_;
};

}  // namespace kelvane
