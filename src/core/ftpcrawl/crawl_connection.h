#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace kelvane {

class FtpClient;

// One control connection of a parallel crawl. It logs in once and then lists
// the directories it is handed, one at a time, keeping each listing whole
// until the crawl takes it in breadth-first order. It never waits itself: the
// crawl calls Advance after the client's events and reads what has changed.
class CrawlConnection : public QObject {
  Q_OBJECT

 public:
  enum class Phase {
    kConnecting,       // waiting for the greeting
    kLoggingIn,        // USER/PASS sent
    kAskingFeatures,   // FEAT sent: the listing facts are chosen as on every connection
    kIdle,             // logged in, free for a directory
    kListing,          // CWD and LIST or MLSD under way
    kGone,             // refused, closed or lost: takes no more work
  };

  // What listing one directory gave.
  struct Listing {
    QString dir;
    bool entered = false;    // false: the directory could not be entered
    bool completed = false;  // false: the listing failed part-way
    QString text;
    QString final_reply;     // the server's last word on the listing
  };

  // A connection over a client that is already logged in (the crawl's first).
  CrawlConnection(FtpClient& client, bool machine_listing);

  // Opens an extra connection and logs it in with the first one's login.
  void Open(const QString& host, int port, const QString& user, const QString& password);

  bool Idle() const { return phase_ == Phase::kIdle; }
  bool Gone() const { return phase_ == Phase::kGone; }
  // Why the connection went, when it was lost with work in hand.
  const QString& LastError() const { return last_error_; }

  // Lists `dir` (an idle connection only).
  void List(const QString& dir);
  // Moves the connection on once its client has finished the command under way.
  void Advance();

  // A finished listing, once; empty when none waits.
  std::optional<Listing> TakeListing();
  // The directory whose listing the connection lost with its server, once.
  std::optional<QString> TakeLostDirectory();

  // Stop: drops the connection at once.
  void Drop();
  // The end of the crawl: says goodbye to the server.
  void Close();
  bool Closed() const;

 private:
  void FinishListing(bool entered);
  void GiveUp();
  void LoseWork();
  bool LoggedIn() const;

  FtpClient& client_;
  bool machine_listing_ = false;
  Phase phase_ = Phase::kIdle;
  QString user_;
  QString password_;
  Listing listing_;
  bool listing_begun_ = false;  // a data event came: the directory was entered
  std::optional<Listing> finished_;
  std::optional<QString> lost_dir_;
  QString last_error_;
};

}  // namespace kelvane
