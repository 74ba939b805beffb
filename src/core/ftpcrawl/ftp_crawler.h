#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/ftpcrawl/crawl_connection.h"
#include "core/ftpcrawl/directory_queue.h"
#include "core/ftpcrawl/ftp_address.h"
#include "core/ftpcrawl/listing_parser.h"
#include "core/shell/operation_result.h"

namespace kelvane {

class CommandState;
class ElementList;
class FtpClient;
class ParallelListing;
class Prompter;
class StatusModel;
struct RunState;
struct Workspace;

// What a crawl works with, all owned by the program for the whole run.
struct CrawlContext {
  RunState& run;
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
// elements list. The caller (the connect step) has cleared the run's flags,
// marked the window busy and emptied the elements list; it ends the busy
// period after the crawl.
class FtpCrawler : public QObject {
  Q_OBJECT

 public:
  using ClientFactory = std::function<std::unique_ptr<FtpClient>()>;

  explicit FtpCrawler(CrawlContext context, QObject* parent = nullptr);

  // Up to `count` control connections list the site at once; the first is the
  // crawling client, the others come from `make_client`. 1 lists over the
  // crawling client alone.
  void SetConnections(int count, ClientFactory make_client);

  // Done, stopped, or failed with why the site was not (wholly) listed.
  OperationResult CrawlFtpSite(const QString& address);

  FtpClient& CrawlClient() { return ctx_.crawl_client; }
  // The control connections the last crawl listed with at most.
  int Connections() const { return connections_; }
  // False lists with LIST even where the server offers MLSD (to compare the two).
  void SetMachineListingAllowed(bool allowed) { machine_listing_allowed_ = allowed; }
  // How long a silent server is waited for at each step (30 seconds).
  void SetWaitLimitSeconds(int seconds) { wait_limit_seconds_ = seconds; }
  bool Crawling() const { return crawling_; }
  // The directory lists crawl_queue and listed_directories are shown only while a crawl runs.
  bool DirectoryListsShown() const { return lists_shown_; }
  const QString& ServerDir() const { return server_dir_; }
  ListingParser& Parser() { return parser_; }
  // Directories the last crawl could not list because the server went away.
  int UnlistedDirectories() const { return unlisted_; }
  // What the user should know about the last crawl's completeness: listings
  // the server cut short, directories too deep to follow.
  QStringList Warnings() const { return warnings_ + parser_.Warnings(); }

 signals:
  void DirectoryListsShownChanged(bool shown);

 private:
  // The handlers of the crawling client's events.
  void OnError(int number, const QString& description);
  void OnStateChanged();
  void OnProtocolStateChanged();
  void OnDirectoryReply();

  bool Connected() const;
  // The crawl's operation was stopped.
  bool Stopped() const;
  // Waits, showing its seconds on the progress bar, until `done`, a failure,
  // a stop or 30 seconds.
  void WaitLimited(const std::function<bool()>& done);
  void WaitWhileBusy();
  // The password of the address's login; false (the reason kept) when there is none.
  bool FindPassword(const QString& address, FtpAddress* login);
  bool ConnectAndLogIn(const QString& host, int port, const QString& user,
                       const QString& password);
  void ClimbToTop();
  void ListDirectories();
  bool ListOneDirectory();
  void ListDirectoriesInParallel(const FtpAddress& login, int port);
  void OpenExtraConnections(ParallelListing& listing, const FtpAddress& login, int port);
  void TakeParallelListing(const CrawlConnection::Listing& listing);
  void EndDirectory();
  void NoteTruncatedListing(const QString& reply);
  OperationResult EndCrawl(const QString& address);
  void ShowWarnings();
  void ShowDirectoryLists(bool shown);

  CrawlContext ctx_;
  DirectoryQueue queue_;
  ListingParser parser_;
  QString server_dir_;
  QString last_error_;
  bool crawling_ = false;
  bool lists_shown_ = false;
  bool reached_listing_ = false;
  bool machine_listing_ = false;
  bool machine_listing_allowed_ = true;
  int wait_limit_seconds_ = 30;
  bool client_failed_ = false;  // the client reported an error since the step began
  int connections_ = 1;
  ClientFactory make_client_;
  // The crawling client's listings go to the parallel listing, not to the parser.
  bool listing_in_parallel_ = false;
  int unlisted_ = 0;
  QStringList warnings_;
};

}  // namespace kelvane
