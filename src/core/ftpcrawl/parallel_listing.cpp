/*
 * Drives the crawl's connections in rounds. Each Step collects finished or lost listings into
 * slots, hands the leading run of listed slots to the taker in queue order, then gives waiting
 * slots to idle connections. Slot i names queue_.At(i). The taker pops the queue's front each time
 * the front slot leaves, which keeps slots and queue lined up. A lost directory's slot goes back
 * to waiting and is handed to the next idle connection. Extra connections own their clients here;
 * the first connection's client stays the caller's.
 */
#include "core/ftpcrawl/parallel_listing.h"

#include "core/ftpcrawl/directory_queue.h"
#include "core/net/ftp_client.h"

namespace kelvane {
namespace {

// How far ahead of the queue's front directories are handed out, per
// connection: enough to keep every connection busy while one slow listing
// holds the front, few enough that the listings waiting for it stay small.
constexpr int kAheadPerConnection = 4;

}  // namespace

ParallelListing::ParallelListing(DirectoryQueue& queue, bool machine_listing)
    : queue_(queue), machine_listing_(machine_listing) {}

ParallelListing::~ParallelListing() = default;

void ParallelListing::AddLoggedIn(FtpClient& client) {
  connections_.push_back(std::make_unique<CrawlConnection>(client, machine_listing_));
}

void ParallelListing::AddExtra(std::unique_ptr<FtpClient> client, const QString& host, int port,
                               const QString& user, const QString& password) {
  // The connection is built on the client before the unique_ptr moves into extra_clients_; moving
  // the pointer leaves the FtpClient where it is, so the connection's reference stays valid.
  auto connection = std::make_unique<CrawlConnection>(*client, machine_listing_);
  extra_clients_.push_back(std::move(client));
  connection->Open(host, port, user, password);
  connections_.push_back(std::move(connection));
}

ParallelListing::Progress ParallelListing::Step(const TakeFront& take_front,
                                                const Started& started,
                                                const std::function<bool()>& stopped) {
  // Collecting first lets a listing that ended since the last round be taken in this same round.
  Collect();
  TakeListedFront(take_front);
  // Checked after taking: the queue keeps each directory until its listing is taken, so zero means
  // everything queued, including subdirectories the listings added, has been listed.
  if (queue_.Count() == 0) return Progress::kAllListed;
  if (!AnyConnectionLeft()) return Progress::kAllConnectionsLost;
  HandOut(started, stopped);
  return Progress::kGoingOn;
}

void ParallelListing::Collect() {
  for (const auto& connection : connections_) {
    connection->Advance();
    if (std::optional<CrawlConnection::Listing> listing = connection->TakeListing()) {
      // Only a slot still listing that directory takes the listing; one that matches no listing
      // slot is dropped.
      if (Slot* slot = SlotOf(listing->dir)) {
        slot->listing = std::move(*listing);
        slot->state = SlotState::kListed;
      }
    }
    // Another connection lists it again.
    if (std::optional<QString> lost = connection->TakeLostDirectory()) {
      last_error_ = connection->LastError();
      if (Slot* slot = SlotOf(*lost)) slot->state = SlotState::kWaiting;
    }
  }
}

void ParallelListing::TakeListedFront(const TakeFront& take_front) {
  // Stops at the first slot not yet listed. With slots listed, listing, listed, only the first
  // goes; the third waits for the second.
  while (!slots_.empty() && slots_.front().state == SlotState::kListed) {
    Slot slot = std::move(slots_.front());
    slots_.pop_front();
    // The taker pops the queue's front here, matching this pop of the front slot.
    take_front(slot.listing);
  }
}

void ParallelListing::HandOut(const Started& started, const std::function<bool()>& stopped) {
  for (const auto& connection : connections_) {
    if (!connection->Idle()) continue;
    // Asked once per idle connection, just before it would get a directory.
    if (stopped()) return;
    Slot* slot = NextWaitingSlot();
    if (slot == nullptr) return;
    slot->state = SlotState::kListing;
    connection->List(slot->dir);
    started(slot->dir);
  }
}

ParallelListing::Slot* ParallelListing::NextWaitingSlot() {
  // A waiting slot, such as one whose connection was lost, is handed out again before any new
  // queue entry.
  for (Slot& slot : slots_) {
    if (slot.state == SlotState::kWaiting) return &slot;
  }
  // A new slot takes the next queue entry by position, within the window. With 3 connections at
  // most 12 slots exist, so the 13th directory waits until the front is taken.
  const int most_ahead = kAheadPerConnection * int(connections_.size());
  const int next = int(slots_.size());
  if (next >= queue_.Count() || next >= most_ahead) return nullptr;
  Slot slot;
  slot.dir = queue_.At(next);
  slots_.push_back(std::move(slot));
  return &slots_.back();
}

ParallelListing::Slot* ParallelListing::SlotOf(const QString& dir) {
  for (Slot& slot : slots_) {
    if (slot.dir == dir && slot.state == SlotState::kListing) return &slot;
  }
  return nullptr;
}

bool ParallelListing::AnyConnectionLeft() const {
  for (const auto& connection : connections_) {
    if (!connection->Gone()) return true;
  }
  return false;
}

void ParallelListing::DropAll() {
  for (const auto& connection : connections_) connection->Drop();
}

void ParallelListing::CloseExtras() {
  // The first connection's client is the caller's; it ends it itself.
  for (size_t i = 1; i < connections_.size(); ++i) connections_[i]->Close();
}

bool ParallelListing::ExtrasClosed() const {
  // With only the first connection, nothing is checked and the extras count as closed.
  for (size_t i = 1; i < connections_.size(); ++i) {
    if (!connections_[i]->Closed()) return false;
  }
  return true;
}

}  // namespace kelvane
