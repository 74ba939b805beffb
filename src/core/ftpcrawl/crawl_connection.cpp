#include "core/ftpcrawl/crawl_connection.h"

#include "core/net/ftp_client.h"

namespace kelvane {

CrawlConnection::CrawlConnection(FtpClient& client, bool machine_listing)
    : client_(client), machine_listing_(machine_listing) {
  connect(&client_, &FtpClient::DataEvent, this, [this](const FtpTransferData& data) {
    if (phase_ != Phase::kListing) return;
    listing_begun_ = true;
    if (data.state == FtpTransferData::kDataArrived) listing_.text += data.GetData();
    if (data.state == FtpTransferData::kEnded) listing_.completed = true;
  });
  connect(&client_, &FtpClient::Error, this,
          [this](int, const QString& description) { last_error_ = description; });
}

void CrawlConnection::Open(const QString& host, int port, const QString& user,
                           const QString& password) {
  user_ = user;
  password_ = password;
  phase_ = Phase::kConnecting;
  client_.Connect(host, port);
}

bool CrawlConnection::LoggedIn() const {
  return client_.State() == FtpClient::kConnected &&
         client_.ProtocolState() == FtpClient::kTransaction;
}

void CrawlConnection::List(const QString& dir) {
  listing_ = Listing{};
  listing_.dir = dir;
  listing_begun_ = false;
  phase_ = Phase::kListing;
  client_.ListDirectoryIn(dir, machine_listing_);
}

void CrawlConnection::Advance() {
  if (phase_ == Phase::kGone || client_.Busy()) return;
  switch (phase_) {
    case Phase::kConnecting:
      // A server that refuses another connection says 421 or hangs up at once.
      if (client_.State() == FtpClient::kConnected &&
          client_.ProtocolState() == FtpClient::kAuthorization) {
        phase_ = Phase::kLoggingIn;
        client_.LogIn(user_, password_);
      } else {
        GiveUp();
      }
      break;
    case Phase::kLoggingIn:
      // Some refuse it only now: 530 "too many connections".
      if (LoggedIn()) {
        phase_ = Phase::kAskingFeatures;
        client_.AskFeatures();
      } else {
        GiveUp();
      }
      break;
    case Phase::kAskingFeatures:
      if (LoggedIn()) {
        phase_ = Phase::kIdle;
      } else {
        GiveUp();
      }
      break;
    case Phase::kIdle:
      // A server may close a connection that waits: it takes no more work.
      if (client_.State() != FtpClient::kConnected) phase_ = Phase::kGone;
      break;
    case Phase::kListing:
      // A directory that cannot be entered (unreadable, gone) lists nothing.
      if (client_.State() != FtpClient::kConnected) {
        LoseWork();
      } else {
        FinishListing(listing_begun_);
      }
      break;
    case Phase::kGone: break;
  }
}

void CrawlConnection::FinishListing(bool entered) {
  listing_.entered = entered;
  listing_.final_reply = client_.LastReplyText();
  finished_ = std::move(listing_);
  listing_ = Listing{};
  phase_ = Phase::kIdle;
}

std::optional<CrawlConnection::Listing> CrawlConnection::TakeListing() {
  std::optional<Listing> taken = std::move(finished_);
  finished_.reset();
  return taken;
}

std::optional<QString> CrawlConnection::TakeLostDirectory() {
  std::optional<QString> taken = std::move(lost_dir_);
  lost_dir_.reset();
  return taken;
}

void CrawlConnection::GiveUp() {
  phase_ = Phase::kGone;
  if (client_.State() != FtpClient::kDisconnected) client_.Cancel();
}

void CrawlConnection::LoseWork() {
  lost_dir_ = listing_.dir;
  listing_ = Listing{};
  phase_ = Phase::kGone;
}

void CrawlConnection::Drop() {
  phase_ = Phase::kGone;
  client_.EndConnection();
}

void CrawlConnection::Close() {
  // A server that has not greeted yet (one that serves one session at a time)
  // has no session to end: waiting for its goodbye would hold the crawl up.
  const bool greeted = phase_ != Phase::kConnecting;
  phase_ = Phase::kGone;
  if (!greeted) {
    client_.EndConnection();
  } else if (client_.State() != FtpClient::kDisconnected || client_.Busy()) {
    client_.Cancel();
  }
}

bool CrawlConnection::Closed() const {
  return !client_.Busy() && client_.State() == FtpClient::kDisconnected;
}

}  // namespace kelvane
