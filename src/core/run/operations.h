#pragma once

#include <memory>
#include <vector>

namespace kelvane {

class Operation;

// What one running operation shares with whoever may stop it, and whether an
// FTP data connection of it is open (the window keeps the browser pane hidden
// meanwhile). Copies share the one state.
class OperationContext {
 public:
  bool Stopped() const { return state_->stopped; }
  void RequestStop() const { state_->stopped = true; }

  bool FtpTransferOpen() const { return state_->ftp_transfer_open; }
  void SetFtpTransferOpen(bool open) const { state_->ftp_transfer_open = open; }

 private:
  struct State {
    bool stopped = false;
    bool ftp_transfer_open = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The operation that runs. One that starts while none runs gets a fresh
// context; one that starts inside it (a retrieval in a batch, the crawl or the
// size check of a connect) shares the outer one's, so a stop reaches every
// level and nothing clears it before the outermost operation has ended. After
// an operation ends its context stays current, to be asked how it ended.
class Operations {
 public:
  const OperationContext& Current() const { return current_; }
  bool StopRequested() const { return current_.Stopped(); }
  bool Running() const { return depth_ > 0; }

  // Stops the running operation and tells every operation object that runs
  // (the outer one and those it started), so each cancels what it has under
  // way at once; with none running, the one that starts next starts afresh
  // all the same.
  void RequestStop();
  // The session ends: what runs stops, and whatever starts later starts stopped.
  void EndSession() {
    session_ended_ = true;
    RequestStop();
  }

 private:
  friend class OperationScope;
  friend class Operation;
  void Register(Operation* operation) { running_.push_back(operation); }
  void Unregister(Operation* operation);

  void Enter() {
    if (depth_++ > 0) return;
    current_ = OperationContext();
    if (session_ended_) current_.RequestStop();
  }
  void Leave() { --depth_; }

  OperationContext current_;
  std::vector<Operation*> running_;  // the operation objects that run, outermost first
  int depth_ = 0;
  bool session_ended_ = false;
};

// Marks an operation running for as long as it lives (see Operations).
class OperationScope {
 public:
  explicit OperationScope(Operations& operations) : operations_(operations) {
    operations_.Enter();
  }
  ~OperationScope() { operations_.Leave(); }
  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

  const OperationContext& Context() const { return operations_.Current(); }
  bool Stopped() const { return operations_.StopRequested(); }

 private:
  Operations& operations_;
};

}  // namespace kelvane
