#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/ftpcrawl/crawl_connection.h"

namespace kelvane {

class DirectoryQueue;
class FtpClient;

// Lists the crawl's queue over its connections, one or several at once, and
// hands the listings over in queue order, so the rows come out the same
// whatever the count: a listing that arrives early waits for the directories
// before it. The queue keeps every directory until its listing is taken; the
// directories at its front are handed out to free connections.
class ParallelListing {
 public:
  enum class Progress { kGoingOn, kAllListed, kAllConnectionsLost };
  // Takes the listing of the queue's front directory; it pops the front.
  // The listing is the taker's: it may move the text out.
  using TakeFront = std::function<void(CrawlConnection::Listing&)>;
  // A directory has been handed to a connection.
  using Started = std::function<void(const QString& dir)>;

  ParallelListing(DirectoryQueue& queue, bool machine_listing);
  ~ParallelListing();

  // The first connection, already logged in; the client stays the caller's.
  void AddLoggedIn(FtpClient& client);
  // An extra connection, logged in with the same login as the first.
  void AddExtra(std::unique_ptr<FtpClient> client, const QString& host, int port,
                const QString& user, const QString& password);

  // One round after the clients' events: finished listings are collected,
  // those whose turn has come taken, free connections given directories.
  // `stopped` is asked before each directory is handed out.
  Progress Step(const TakeFront& take_front, const Started& started,
                const std::function<bool()>& stopped);

  // Stop: every connection dropped at once.
  void DropAll();
  // The end: every extra connection says goodbye; ExtrasClosed tells when done.
  void CloseExtras();
  bool ExtrasClosed() const;
  // Why the last connection lost with work in hand went.
  const QString& LastError() const { return last_error_; }

 private:
  enum class SlotState { kWaiting, kListing, kListed };
  struct Slot {
    QString dir;
    SlotState state = SlotState::kWaiting;
    CrawlConnection::Listing listing;
  };

  void Collect();
  void TakeListedFront(const TakeFront& take_front);
  void HandOut(const Started& started, const std::function<bool()>& stopped);
  Slot* NextWaitingSlot();
  Slot* SlotOf(const QString& dir);
  bool AnyConnectionLeft() const;

  DirectoryQueue& queue_;
  bool machine_listing_;
  std::vector<std::unique_ptr<FtpClient>> extra_clients_;
  std::vector<std::unique_ptr<CrawlConnection>> connections_;
  std::deque<Slot> slots_;  // the queue's first rows, in its order
  QString last_error_;
};

}  // namespace kelvane
