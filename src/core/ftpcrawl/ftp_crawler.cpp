#include "core/ftpcrawl/ftp_crawler.h"

#include <QScopedValueRollback>

#include "core/address/ftp_address.h"
#include "core/address/ftp_name_text.h"
#include "core/ftpcrawl/parallel_listing.h"
#include "core/lists/element_list.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_client.h"
#include "core/run/command_state.h"
#include "core/run/prompter.h"
#include "core/run/settings_keys.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"

namespace kelvane {
namespace {

const QString kAnonymous = QStringLiteral("anonymous");
// Why a crawl ended early when the server gave no reason of its own.
const QString kServerWentAway = QStringLiteral("Disconnected");
const QString kNoGreeting = QStringLiteral("Timed out waiting for the server");
const QString kCannotConnect = QStringLiteral("Cannot connect to %1:%2: %3");
const QString kLogInRefused = QStringLiteral("Log-in refused by %1: %2");
const QString kNotListed = QStringLiteral("%1 directories not listed: %2");
const QString kTopNotListed = QStringLiteral("Cannot list %1: %2");
const QString kRowLimitPassed = QStringLiteral("Stopped: more than %1 rows");
const QString kStoppedCounts = QStringLiteral("Stopped: %1 of %2 directories listed");
const QString kDirectoryCounts = QStringLiteral("Directories: %1 listed, %2 left");
// A server's own refusal carries its reply code; the client's errors are negative.
constexpr int kLowestRefusalCode = 400;
// How often an outer stop is looked for (the connect step's stop comes as a
// flag, not as an event), and, more often, the seconds of a wait shown.
constexpr int kWaitShowMs = 250;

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
    : Operation(context.operations, parent),
      ctx_(std::move(context)),
      queue_(ctx_.workspace.crawl_queue),
      parser_(ctx_.operations, queue_, ctx_.elements, ctx_.wanted_type) {
  advance_timer_.setSingleShot(true);
  advance_timer_.setInterval(0);
  connect(&advance_timer_, &QTimer::timeout, this, &FtpCrawler::Advance);
  wait_limit_.setSingleShot(true);
  connect(&wait_limit_, &QTimer::timeout, this, [this] {
    wait_limit_passed_ = true;
    ScheduleAdvance();
  });
  ticker_.setInterval(kWaitShowMs);
  connect(&ticker_, &QTimer::timeout, this, &FtpCrawler::OnTick);

  FtpClient& crawl_client = ctx_.crawl_client;
  connect(&crawl_client, &FtpClient::Error, this, &FtpCrawler::OnError);
  connect(&crawl_client, &FtpClient::StateChanged, this, &FtpCrawler::OnStateChanged);
  connect(&crawl_client, &FtpClient::ProtocolStateChanged, this,
          &FtpCrawler::OnProtocolStateChanged);
  connect(&crawl_client, &FtpClient::DirectoryReply, this, &FtpCrawler::OnDirectoryReply);
  connect(&crawl_client, &FtpClient::BusyEnded, this, &FtpCrawler::ScheduleAdvance);
}

FtpCrawler::~FtpCrawler() = default;

void FtpCrawler::SetConnections(int count, ClientFactory make_client) {
  connections_ = qBound(1, count, kMostConnections);
  make_client_ = std::move(make_client);
}

// --- the client's events ----------------------------------------------------

void FtpCrawler::OnError(int number, const QString& description) {
  // The parallel listing reads its connections' errors itself.
  if (phase_ != Phase::kListing && phase_ != Phase::kClosingExtras) {
    ctx_.status.SetStatus(2, description);
    last_error_ = description;
    last_error_number_ = number;
    client_failed_ = true;
  }
  ScheduleAdvance();
}

void FtpCrawler::OnStateChanged() {
  ctx_.status.SetStatus(2, ctx_.crawl_client.StateText());
  ScheduleAdvance();
}

void FtpCrawler::OnProtocolStateChanged() {
  ctx_.status.SetStatus(2, ctx_.crawl_client.ProtocolStateShown());
  ScheduleAdvance();
}

// The directory is kept as address text, as the listing's names are.
void FtpCrawler::OnDirectoryReply() {
  server_dir_ = FtpNameText(DirectoryOfReply(ctx_.crawl_client.LastReplyText()));
}

// --- the steps --------------------------------------------------------------

void FtpCrawler::ScheduleAdvance() {
  if (phase_ != Phase::kIdle && !advance_timer_.isActive()) advance_timer_.start();
}

bool FtpCrawler::Connected() const { return ctx_.crawl_client.State() == FtpClient::kConnected; }

bool FtpCrawler::ClientSettled() const { return !ctx_.crawl_client.Busy(); }

void FtpCrawler::Advance() {
  if (phase_ == Phase::kIdle) return;
  const QScopedValueRollback advancing(advancing_, true);
  if (Stopped() && !stopping_) StopWork();
  switch (phase_) {
    case Phase::kIdle: return;
    case Phase::kConnecting: AfterGreeting(); return;
    case Phase::kLoggingIn: AfterLogIn(); return;
    case Phase::kAskingFeatures: AfterFeatures(); return;
    case Phase::kGoingUp:
      if (ClientSettled()) {
        phase_ = Phase::kAskingDirectory;
        ctx_.crawl_client.AskCurrentDirectory();
        ScheduleAdvance();
      }
      return;
    case Phase::kAskingDirectory: AfterClimbStep(); return;
    case Phase::kAskingStartDirectory:
      if (ClientSettled()) StartListing();
      return;
    case Phase::kListing: AdvanceListing(); return;
    case Phase::kClosingExtras:
      if (listing_->ExtrasClosed()) AfterListing();
      return;
    case Phase::kClosing:
      if (ClientSettled() && ctx_.crawl_client.State() == FtpClient::kDisconnected) EndCrawl();
      return;
  }
}

void FtpCrawler::StartLimitedWait() {
  wait_limit_passed_ = false;
  wait_clock_.start();
  wait_shown_ = true;
  wait_limit_.start(wait_limit_seconds_ * 1000);
  ticker_.start();
}

void FtpCrawler::EndLimitedWait() {
  wait_shown_ = false;
  wait_limit_.stop();
  ticker_.stop();
}

// Shows a limited wait's seconds on the progress bar.
void FtpCrawler::OnTick() {
  if (!wait_shown_) return;
  const int seconds = qMin(int(wait_clock_.elapsed() / 1000), wait_limit_seconds_);
  if (ctx_.status.ProgressValue() != seconds) ctx_.status.SetProgress(seconds);
}

void FtpCrawler::Begin() {
  const QScopedValueRollback advancing(advancing_, true);
  if (ctx_.connections) SetConnections(ctx_.connections(), ctx_.make_client);
  reached_listing_ = false;
  stopping_ = false;
  last_error_.clear();
  last_error_number_ = 0;
  failure_.clear();
  // The rows show as they are found.
  ctx_.elements.Rows().SetRedraw(true);
  busy_.emplace(ctx_.buttons);
  ctx_.buttons.EnableButton(ToolbarButton::Display, false);
  client_failed_ = false;
  queue_.Clear();
  ctx_.workspace.listed_directories.Clear();
  // A line left over from a stopped listing belongs to no directory of this site.
  parser_.Reset();
  parser_.SetRowLimit(ctx_.settings.max_rows);
  unlisted_ = 0;
  warnings_.clear();

  const FtpAddress parts = ParseFtpAddress(address_, ctx_.settings.email);
  port_ = parts.PortToUse();
  encryption_ = parts.EncryptionToUse(ctx_.settings.ftp_encryption);
  parser_.SetSite(parts.host, port_, parts.user, parts.Scheme());
  login_ = parts;
  phase_ = Phase::kConnecting;
  if (!FindPassword(address_, &login_)) {
    Fail(last_error_);
    return;
  }
  FtpClient& crawl_client = ctx_.crawl_client;
  crawl_client.SetListingToBuffer(false);
  crawl_client.SetNotificationMode(1);
  crawl_client.SetTimeout(wait_limit_seconds_);
  crawl_client.SetEncryption(encryption_);
  StartLimitedWait();
  crawl_client.Connect(parts.host, port_);
  ScheduleAdvance();
}

bool FtpCrawler::FindPassword(const QString& address, FtpAddress* login) {
  if (login->user == kAnonymous) return true;
  const quint16 port = quint16(login->PortToUse());
  FtpCredentials& credentials = ctx_.workspace.ftp_credentials;
  // "user:password@" gives it; "user@" leaves it to memory, ~/.netrc or the user.
  const bool given = address.mid(FtpSchemeLength(address)).section(u'/', 0, 0).section(u'@', 0, -2).contains(u':');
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

// A server that took the connection but never greeted cannot take a log-in.
void FtpCrawler::AfterGreeting() {
  FtpClient& crawl_client = ctx_.crawl_client;
  const bool greeted = Connected() && crawl_client.ProtocolState() == FtpClient::kAuthorization;
  const bool failed = client_failed_ || wait_limit_passed_ || (!greeted && ClientSettled());
  if (!greeted && !failed) return;
  EndLimitedWait();
  if (!greeted || client_failed_) {
    if (last_error_.isEmpty()) last_error_ = kNoGreeting;
    Fail(kCannotConnect.arg(login_.host).arg(port_).arg(last_error_));
    return;
  }
  ctx_.status.SetStatus(1, QStringLiteral("Logging in to FTP Site"));
  ctx_.status.SetProgress(0);
  crawl_client.SetUserName(login_.user);
  crawl_client.SetPassword(login_.password);
  phase_ = Phase::kLoggingIn;
  client_failed_ = false;
  StartLimitedWait();
  crawl_client.LogIn(login_.user, login_.password);
  ScheduleAdvance();
}

// A refused log-in lists nothing: the server's reason stays in view.
void FtpCrawler::AfterLogIn() {
  if (!ClientSettled() && !wait_limit_passed_) return;
  EndLimitedWait();
  ctx_.status.SetProgress(0);
  FtpClient& crawl_client = ctx_.crawl_client;
  if (!ClientSettled() || crawl_client.ProtocolState() != FtpClient::kTransaction) {
    if (last_error_.isEmpty()) last_error_ = kNoGreeting;
    const bool refused = client_failed_ && last_error_number_ >= kLowestRefusalCode;
    Fail(refused ? kLogInRefused.arg(login_.host, crawl_client.LastReplyText()) : last_error_);
    return;
  }
  // MLSD gives exact names and types; a server without it is listed with LIST.
  phase_ = Phase::kAskingFeatures;
  crawl_client.AskFeatures();
  ScheduleAdvance();
}

void FtpCrawler::AfterFeatures() {
  if (!ClientSettled()) return;
  FtpClient& crawl_client = ctx_.crawl_client;
  machine_listing_ = machine_listing_allowed_ && crawl_client.MachineListingOffered();
  parser_.SetFormat(machine_listing_ ? ListingFormat::kMachine : ListingFormat::kLong);
  if (crawl_client.ProtocolState() != FtpClient::kTransaction) {
    Fail(last_error_.isEmpty() ? kServerWentAway : last_error_);
    return;
  }
  server_dir_.clear();
  previous_dir_.clear();
  if (client_failed_) {
    AfterClimbStep();
    return;
  }
  GoUp();
}

// The climb: CDUP and PWD until the directory stops changing.
void FtpCrawler::GoUp() {
  phase_ = Phase::kGoingUp;
  ctx_.crawl_client.GoToParentDirectory();
  ScheduleAdvance();
}

void FtpCrawler::AfterClimbStep() {
  if (!ClientSettled()) return;
  const bool reached_top = server_dir_ == previous_dir_;  // no higher directory
  previous_dir_ = server_dir_;
  if (!reached_top && !client_failed_) {
    GoUp();
    return;
  }
  // A server that refuses the first climb still names the directory to start from.
  if (server_dir_.isEmpty() && Connected()) {
    phase_ = Phase::kAskingStartDirectory;
    ctx_.crawl_client.AskCurrentDirectory();
    ScheduleAdvance();
    return;
  }
  StartListing();
}

// The crawling client lists beside the extra connections; every step runs
// after the clients' events.
void FtpCrawler::StartListing() {
  queue_.Add(server_dir_);
  reached_listing_ = true;
  ShowDirectoryCounts();
  phase_ = Phase::kListing;
  ctx_.operations.Current().SetFtpTransferOpen(true);
  listing_ = std::make_unique<ParallelListing>(queue_, machine_listing_);
  listing_->AddLoggedIn(ctx_.crawl_client);
  OpenExtraConnections(*listing_);
  ScheduleAdvance();
}

void FtpCrawler::OpenExtraConnections(ParallelListing& listing) {
  if (!make_client_) return;
  for (int extra = 1; extra < connections_; ++extra) {
    std::unique_ptr<FtpClient> client = make_client_();
    client->SetListingToBuffer(false);
    client->SetNotificationMode(1);
    client->SetTimeout(wait_limit_seconds_);
    client->SetEncryption(encryption_);
    connect(client.get(), &FtpClient::BusyEnded, this, &FtpCrawler::ScheduleAdvance);
    connect(client.get(), &FtpClient::StateChanged, this, &FtpCrawler::ScheduleAdvance);
    listing.AddExtra(std::move(client), login_.host, port_, login_.user, login_.password);
  }
}

void FtpCrawler::AdvanceListing() {
  const auto started = [this](const QString& dir) {
    ctx_.status.SetStatus(2, QStringLiteral("Processing ") + dir);
  };
  const auto stopped = [this] { return Stopped(); };
  const auto take_front = [this](CrawlConnection::Listing& listing) {
    TakeParallelListing(listing);
  };
  listing_progress_ = listing_->Step(take_front, started, stopped);
  // A stop raised while a listing was taken or handed out.
  if (Stopped()) {
    if (!stopping_) StopWork();
    return;
  }
  if (parser_.RowLimitPassed()) return StopAtRowLimit();
  if (listing_progress_ == ParallelListing::Progress::kGoingOn) return;
  phase_ = Phase::kClosingExtras;
  listing_->CloseExtras();
  ScheduleAdvance();
}

void FtpCrawler::AfterListing() {
  // Every connection went away with directories still to list: no success.
  if (listing_progress_ == ParallelListing::Progress::kAllConnectionsLost) {
    unlisted_ = queue_.Count();
    if (!listing_->LastError().isEmpty()) last_error_ = listing_->LastError();
    ctx_.prompter.Message(QStringLiteral("Error: Disconnect"));
    Fail(kNotListed.arg(unlisted_).arg(last_error_.isEmpty() ? kServerWentAway : last_error_));
    return;
  }
  CloseCrawlClient();
}

void FtpCrawler::NoteTruncatedListing(const QString& reply) {
  if (reply.startsWith(u'2') && reply.contains(QLatin1String("truncated"), Qt::CaseInsensitive)) {
    warnings_ << parser_.CurrentFtpDir() + QStringLiteral(": listing cut short by the server (") +
                     reply + u')';
  }
}

void FtpCrawler::TakeParallelListing(CrawlConnection::Listing& listing) {
  parser_.SetCurrentFtpDir(listing.dir);
  // A subdirectory that cannot be listed is skipped; the top one is the crawl.
  const bool top = ctx_.workspace.listed_directories.Count() == 0;
  if (top && (!listing.entered || !listing.completed)) {
    const QString reply = listing.final_reply.isEmpty() ? kServerWentAway : listing.final_reply;
    failure_ = kTopNotListed.arg(listing.dir, reply);
  }
  if (listing.entered) {
    parser_.TakeListing(std::move(listing.text), listing.completed);
    NoteTruncatedListing(listing.final_reply);
  }
  EndDirectory();
}

void FtpCrawler::EndDirectory() {
  ctx_.workspace.listed_directories.Append(parser_.CurrentFtpDir());
  queue_.PopFront();
  ShowDirectoryCounts();
  ctx_.elements.UpdateCountHeader();
}

void FtpCrawler::ShowDirectoryCounts() {
  ctx_.status.SetStatus(
      1, kDirectoryCounts.arg(ctx_.workspace.listed_directories.Count()).arg(queue_.Count()));
}

// --- the end ----------------------------------------------------------------

// A stop that comes while a step runs (from a handler of its status texts)
// takes effect when the step has ended.
void FtpCrawler::Halt() {
  if (advancing_) {
    ScheduleAdvance();
  } else {
    StopWork();
  }
}

// Every connection is dropped at once; the crawl ends once the crawling
// client has gone.
void FtpCrawler::StopWork() {
  if (stopping_ || phase_ == Phase::kIdle) return;
  stopping_ = true;
  EndLimitedWait();
  if (listing_) listing_->DropAll();
  FtpClient& crawl_client = ctx_.crawl_client;
  if (!(crawl_client.State() == FtpClient::kDisconnected &&
        crawl_client.ProtocolState() == FtpClient::kBase))
    crawl_client.EndConnection();
  phase_ = Phase::kClosing;
  ScheduleAdvance();
}

// The rows found so far stay; the crawl ends as failed, saying why.
void FtpCrawler::StopAtRowLimit() {
  listing_->DropAll();
  Fail(kRowLimitPassed.arg(ctx_.settings.max_rows));
}

void FtpCrawler::Fail(const QString& failure) {
  failure_ = failure;
  CloseCrawlClient();
}

void FtpCrawler::CloseCrawlClient() {
  phase_ = Phase::kClosing;
  FtpClient& crawl_client = ctx_.crawl_client;
  if (!(crawl_client.State() == FtpClient::kDisconnected &&
        crawl_client.ProtocolState() == FtpClient::kBase))
    crawl_client.Cancel();
  ScheduleAdvance();
}

void FtpCrawler::EndCrawl() {
  phase_ = Phase::kIdle;
  advance_timer_.stop();
  EndLimitedWait();
  listing_.reset();
  // No transfer runs any more, also when a stop kept the listing's end unseen.
  ctx_.operations.Current().SetFtpTransferOpen(false);

  ctx_.elements.Rows().SetRedraw(true);
  ctx_.elements.Rows().Flush();

  // The status line says how the crawl ended: done, stopped with how far it
  // came, or what failed and why.
  ctx_.status.SetStatus(2, QString());
  const bool stopped = Stopped();
  if (stopped) {
    const int listed = ctx_.workspace.listed_directories.Count();
    ctx_.status.SetStatus(1, kStoppedCounts.arg(listed).arg(listed + queue_.Count()));
  } else if (!failure_.isEmpty()) {
    ctx_.status.SetFailure(failure_);
  } else {
    ctx_.status.SetStatus(1, QStringLiteral("Done"));
  }
  ShowWarnings();
  ctx_.buttons.EnableButton(ToolbarButton::Display, true);
  busy_.reset();
  if (stopped) {
    Finish(OperationResult::Stopped(address_));
  } else if (!failure_.isEmpty()) {
    Finish(OperationResult::Failure(address_, failure_));
  } else {
    Finish(OperationResult::Done(address_));
  }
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

}  // namespace kelvane
