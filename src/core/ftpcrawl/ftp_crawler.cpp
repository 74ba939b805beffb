#include "core/ftpcrawl/ftp_crawler.h"

#include "core/ftpcrawl/ftp_address.h"
#include "core/ftpcrawl/parallel_listing.h"
#include "core/harvest/element_list.h"
#include "core/net/ftp_client.h"
#include "core/shell/command_state.h"
#include "core/shell/event_wait.h"
#include "core/shell/prompter.h"
#include "core/shell/run_state.h"
#include "core/shell/settings_keys.h"
#include "core/shell/status_model.h"
#include "core/shell/wait_clock.h"
#include "core/shell/workspace.h"

namespace kelvane {
namespace {

constexpr int kDefaultPort = 21;
const QString kAnonymous = QStringLiteral("anonymous");
// Why a crawl ended early when the server gave no reason of its own.
const QString kServerWentAway = QStringLiteral("Disconnected");
const QString kNoGreeting = QStringLiteral("Timed out waiting for the server");

// The directory a "257" reply names: the text between its first two double
// quotes; all after a lone quote; the whole reply without one.
QString DirectoryOfReply(const QString& reply) {
  const qsizetype open = reply.indexOf(u'"');
  if (open < 0) return reply;
  const qsizetype close = reply.indexOf(u'"', open + 1);
  if (close < 0) return reply.mid(open + 1);
  return reply.mid(open + 1, close - open - 1);
}

}  // namespace

FtpCrawler::FtpCrawler(CrawlContext context, QObject* parent)
    : QObject(parent),
      ctx_(std::move(context)),
      queue_(ctx_.workspace.crawl_queue),
      parser_(ctx_.run, queue_, ctx_.elements, ctx_.wanted_type) {
  FtpClient& crawl_client = ctx_.crawl_client;
  connect(&crawl_client, &FtpClient::DataEvent, this, [this](const FtpTransferData& data) {
    if (!listing_in_parallel_) parser_.OnDataEvent(data);
  });
  connect(&crawl_client, &FtpClient::Error, this, &FtpCrawler::OnError);
  connect(&crawl_client, &FtpClient::StateChanged, this, &FtpCrawler::OnStateChanged);
  connect(&crawl_client, &FtpClient::ProtocolStateChanged, this,
          &FtpCrawler::OnProtocolStateChanged);
  connect(&crawl_client, &FtpClient::DirectoryReply, this, &FtpCrawler::OnDirectoryReply);
}

// --- the client's events ----------------------------------------------------

void FtpCrawler::SetConnections(int count, ClientFactory make_client) {
  connections_ = qBound(1, count, kMostConnections);
  make_client_ = std::move(make_client);
}

void FtpCrawler::OnError(int, const QString& description) {
  // The parallel listing reads its connections' errors itself.
  if (listing_in_parallel_) return;
  ctx_.status.SetStatus(2, description);
  last_error_ = description;
  client_failed_ = true;
  ctx_.run.operations.Current().SetFtpTransferOpen(false);
}

void FtpCrawler::OnStateChanged() { ctx_.status.SetStatus(2, ctx_.crawl_client.StateText()); }

void FtpCrawler::OnProtocolStateChanged() {
  ctx_.status.SetStatus(2, ctx_.crawl_client.ProtocolStateText());
}

void FtpCrawler::OnDirectoryReply() {
  server_dir_ = DirectoryOfReply(ctx_.crawl_client.LastReplyText());
}

// --- waits ------------------------------------------------------------------

bool FtpCrawler::Connected() const { return ctx_.crawl_client.State() == FtpClient::kConnected; }

bool FtpCrawler::Stopped() const { return ctx_.run.operations.StopRequested(); }

void FtpCrawler::WaitLimited(const std::function<bool()>& done) {
  const WaitClock clock;
  WaitUntil([&] {
    const int seconds = qMin(clock.Seconds(), wait_limit_seconds_);
    if (ctx_.status.ProgressValue() != seconds) ctx_.status.SetProgress(seconds);
    return done() || seconds >= wait_limit_seconds_ || client_failed_ || Stopped();
  });
}

void FtpCrawler::WaitWhileBusy() {
  WaitUntil([this] { return !ctx_.crawl_client.Busy() || Stopped(); });
}

// --- the crawl --------------------------------------------------------------

OperationResult FtpCrawler::CrawlFtpSite(const QString& address) {
  RunState& run = ctx_.run;
  if (ctx_.connections) SetConnections(ctx_.connections(), ctx_.make_client);
  crawling_ = true;
  reached_listing_ = false;
  last_error_.clear();
  ctx_.elements.Rows().SetRedraw(true);
  ctx_.workspace.crawl_queue.SetRedraw(true);
  ctx_.workspace.listed_directories.SetRedraw(true);
  ShowDirectoryLists(true);
  OperationScope operation(run.operations);
  BusyScope busy(ctx_.buttons);
  ctx_.buttons.EnableButton(ToolbarButton::Display, false);
  client_failed_ = false;
  queue_.Clear();
  ctx_.workspace.listed_directories.Clear();
  // A line left over from a stopped listing belongs to no directory of this site.
  parser_.Reset();
  unlisted_ = 0;
  warnings_.clear();

  const FtpAddress parts = ParseFtpAddress(address, run.settings.email);
  const int port = parts.port == -1 ? kDefaultPort : parts.port;
  parser_.SetSite(parts.host, port, parts.user);
  FtpAddress login = parts;
  if (!FindPassword(address, &login)) return EndCrawl(address);

  ctx_.crawl_client.SetListingToBuffer(false);
  ctx_.crawl_client.SetNotificationMode(1);
  ctx_.crawl_client.SetTimeout(wait_limit_seconds_);
  // After a stop the user knows why the crawl ends: no box about the connection.
  if (ConnectAndLogIn(parts.host, port, parts.user, login.password) && !Stopped()) {
    ClimbToTop();
    queue_.Add(server_dir_);
    const bool parallel = connections_ > 1 && make_client_;
    if (!Stopped() && parallel) ListDirectoriesInParallel(login, port);
    if (!Stopped() && !parallel) ListDirectories();
  }
  return EndCrawl(address);
}

bool FtpCrawler::FindPassword(const QString& address, FtpAddress* login) {
  if (login->user == kAnonymous) return true;
  const quint16 port = quint16(login->port == -1 ? kDefaultPort : login->port);
  FtpCredentials& credentials = ctx_.workspace.ftp_credentials;
  // "user:password@" gives it; "user@" leaves it to memory, ~/.netrc or the user.
  const bool given = address.mid(6).section(u'/', 0, 0).section(u'@', 0, -2).contains(u':');
  if (given) {
    credentials.Remember(login->user, login->host, port, login->password);
    return true;
  }
  if (const auto password = credentials.FindPassword(login->user, login->host, port,
                                                     &last_error_)) {
    login->password = *password;
    return true;
  }
  return false;
}

bool FtpCrawler::ConnectAndLogIn(const QString& host, int port, const QString& user,
                                 const QString& password) {
  FtpClient& crawl_client = ctx_.crawl_client;
  crawl_client.Connect(host, port);
  WaitLimited([&] { return crawl_client.ProtocolState() == FtpClient::kAuthorization; });
  // A server that took the connection but never greeted cannot take a log-in.
  if (!Connected() || crawl_client.ProtocolState() != FtpClient::kAuthorization ||
      client_failed_ || Stopped()) {
    if (last_error_.isEmpty() && !Stopped()) last_error_ = kNoGreeting;
    return false;
  }

  ctx_.status.SetStatus(1, QStringLiteral("Logging in to FTP Site"));
  ctx_.status.SetProgress(0);
  crawl_client.SetUserName(user);
  crawl_client.SetPassword(password);
  crawl_client.LogIn(user, password);
  client_failed_ = false;
  WaitLimited([&] { return crawl_client.ProtocolState() == FtpClient::kTransaction; });
  ctx_.status.SetProgress(0);
  WaitWhileBusy();
  // A refused log-in lists nothing: the server's reason stays in view.
  if (crawl_client.ProtocolState() != FtpClient::kTransaction) {
    if (last_error_.isEmpty() && !Stopped()) last_error_ = kNoGreeting;
    return false;
  }
  // MLSD gives exact names and types; a server without it is listed with LIST.
  crawl_client.AskFeatures();
  WaitWhileBusy();
  machine_listing_ = machine_listing_allowed_ && crawl_client.MachineListingOffered();
  parser_.SetFormat(machine_listing_ ? ListingFormat::kMachine : ListingFormat::kLong);
  return crawl_client.ProtocolState() == FtpClient::kTransaction;
}

void FtpCrawler::ClimbToTop() {
  server_dir_.clear();
  QString previous;
  bool reached_top = false;  // no higher directory
  while (!reached_top && !client_failed_ && !Stopped()) {
    ctx_.crawl_client.GoToParentDirectory();
    WaitWhileBusy();
    ctx_.crawl_client.AskCurrentDirectory();
    WaitWhileBusy();
    reached_top = server_dir_ == previous;
    previous = server_dir_;
  }
  // A server that refuses the first climb still names the directory to start from.
  if (server_dir_.isEmpty() && Connected() && !Stopped()) {
    ctx_.crawl_client.AskCurrentDirectory();
    WaitWhileBusy();
  }
}

void FtpCrawler::ListDirectories() {
  reached_listing_ = true;
  do {
    if (!ListOneDirectory()) return;
  } while (queue_.Count() > 0 && !Stopped() &&
           ctx_.crawl_client.State() != FtpClient::kDisconnected);
  // The server went away with directories still to list: that is no success.
  if (queue_.Count() > 0 && !Stopped()) {
    unlisted_ = queue_.Count();
    ctx_.prompter.Message(QStringLiteral("Error : Disconnect"));
  }
}

void FtpCrawler::NoteTruncatedListing(const QString& reply) {
  if (reply.startsWith(u'2') && reply.contains(QLatin1String("truncated"), Qt::CaseInsensitive)) {
    warnings_ << parser_.CurrentFtpDir() + QStringLiteral(": listing cut short by the server (") +
                     reply + u')';
  }
}

// False when the loop must end at once.
bool FtpCrawler::ListOneDirectory() {
  RunState& run = ctx_.run;
  parser_.SetCurrentFtpDir(queue_.Front());
  run.operations.Current().SetFtpTransferOpen(true);
  if (!Connected()) {
    unlisted_ = queue_.Count();
    ctx_.prompter.Message(QStringLiteral("Error : Disconnect"));
    return false;
  }
  WaitWhileBusy();
  ctx_.status.SetStatus(1, QStringLiteral("Processing ") + parser_.CurrentFtpDir());
  // A directory that cannot be entered (unreadable, gone) lists nothing: its
  // refusal ends the wait through the error.
  ctx_.crawl_client.ListDirectoryIn(parser_.CurrentFtpDir(), machine_listing_);
  WaitUntil([&] { return !run.operations.Current().FtpTransferOpen() || Stopped(); });
  NoteTruncatedListing(ctx_.crawl_client.LastReplyText());
  if (Stopped()) return true;
  // A listing the server's departure cut off is still to do: it counts as unlisted.
  if (!Connected()) return true;
  EndDirectory();
  return true;
}

void FtpCrawler::EndDirectory() {
  ctx_.workspace.listed_directories.Append(parser_.CurrentFtpDir());
  queue_.PopFront();
  ctx_.status.SetStatus(2, QString::number(queue_.Count()) + QStringLiteral(" Left"));
  ctx_.elements.UpdateCountHeader();
}

// The crawling client lists beside the extra connections; every step runs
// after the clients' events, and the wait between them sleeps in the event loop.
void FtpCrawler::ListDirectoriesInParallel(const FtpAddress& login, int port) {
  RunState& run = ctx_.run;
  reached_listing_ = true;
  listing_in_parallel_ = true;
  run.operations.Current().SetFtpTransferOpen(true);
  ParallelListing listing(queue_, machine_listing_);
  listing.AddLoggedIn(ctx_.crawl_client);
  OpenExtraConnections(listing, login, port);
  const auto started = [this](const QString& dir) {
    ctx_.status.SetStatus(1, QStringLiteral("Processing ") + dir);
  };
  const auto stopped = [this] { return Stopped(); };
  const auto take_front = [this](const CrawlConnection::Listing& listing) {
    TakeParallelListing(listing);
  };
  ParallelListing::Progress progress = ParallelListing::Progress::kGoingOn;
  WaitUntil([&] {
    if (Stopped()) return true;
    progress = listing.Step(take_front, started, stopped);
    return progress != ParallelListing::Progress::kGoingOn;
  });
  if (Stopped()) {
    listing.DropAll();
  } else {
    listing.CloseExtras();
    WaitUntil([&] { return listing.ExtrasClosed() || Stopped(); });
  }
  listing_in_parallel_ = false;
  // Every connection went away with directories still to list: no success.
  if (progress == ParallelListing::Progress::kAllConnectionsLost && !Stopped()) {
    unlisted_ = queue_.Count();
    last_error_ = listing.LastError();
    ctx_.prompter.Message(QStringLiteral("Error : Disconnect"));
  }
}

void FtpCrawler::OpenExtraConnections(ParallelListing& listing, const FtpAddress& login,
                                      int port) {
  for (int extra = 1; extra < connections_; ++extra) {
    std::unique_ptr<FtpClient> client = make_client_();
    client->SetListingToBuffer(false);
    client->SetNotificationMode(1);
    client->SetTimeout(wait_limit_seconds_);
    listing.AddExtra(std::move(client), login.host, port, login.user, login.password);
  }
}

void FtpCrawler::TakeParallelListing(const CrawlConnection::Listing& listing) {
  parser_.SetCurrentFtpDir(listing.dir);
  if (listing.entered) {
    parser_.TakeListing(listing.text, listing.completed);
    NoteTruncatedListing(listing.final_reply);
  }
  EndDirectory();
}

OperationResult FtpCrawler::EndCrawl(const QString& address) {
  RunState& run = ctx_.run;
  FtpClient& crawl_client = ctx_.crawl_client;
  if (!(crawl_client.State() == FtpClient::kDisconnected &&
        crawl_client.ProtocolState() == FtpClient::kBase))
    crawl_client.Cancel();
  WaitUntil([&] {
    return !crawl_client.Busy() &&
           (crawl_client.State() == FtpClient::kDisconnected || Stopped());
  });
  // No transfer runs any more, also when a stop kept the listing's end unseen.
  run.operations.Current().SetFtpTransferOpen(false);

  ShowDirectoryLists(false);
  ctx_.workspace.crawl_queue.SetRedraw(false);
  ctx_.workspace.listed_directories.SetRedraw(false);
  ctx_.elements.Rows().SetRedraw(true);
  ctx_.elements.Rows().Flush();

  ctx_.status.SetStatus(1, QStringLiteral("Done"));
  // A crawl that never got to list keeps the reason in view.
  // One whose server went away keeps how much is missing.
  QString reason = reached_listing_ || Stopped() ? QString() : last_error_;
  if (unlisted_ > 0 && !Stopped()) {
    reason = QStringLiteral("%1 directories not listed: %2")
                 .arg(unlisted_)
                 .arg(last_error_.isEmpty() ? kServerWentAway : last_error_);
  }
  ctx_.status.SetStatus(2, reason);
  ShowWarnings();
  ctx_.buttons.EnableButton(ToolbarButton::Display, true);
  crawling_ = false;
  if (Stopped()) return OperationResult::Stopped(address);
  if (!reason.isEmpty()) return OperationResult::Failure(address, reason);
  return OperationResult::Done(address);
}

// One box for all of them: a listing cut short is no failure, but the user
// must know the list is not the whole site.
void FtpCrawler::ShowWarnings() {
  constexpr int kMostShown = 20;
  const QStringList warnings = Warnings();
  if (warnings.isEmpty() || Stopped()) return;
  QStringList lines = warnings.mid(0, kMostShown);
  if (warnings.size() > kMostShown) {
    lines << QStringLiteral("... and %1 more").arg(warnings.size() - kMostShown);
  }
  ctx_.prompter.Information(QStringLiteral("Warning: ") +
                            lines.join(QStringLiteral("\nWarning: ")));
}

void FtpCrawler::ShowDirectoryLists(bool shown) {
  if (lists_shown_ == shown) return;
  lists_shown_ = shown;
  emit DirectoryListsShownChanged(shown);
}

}  // namespace kelvane
