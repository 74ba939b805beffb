#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

#include "core/shell/instance_guard.h"

namespace kelvane {

// One running instance per user and settings store: a lock file in the user's
// runtime directory, released when the process ends (a crashed holder's stale
// lock is taken over).
class SingleInstanceLock : public InstanceGuard {
 public:
  SingleInstanceLock();
  bool TryClaim() override;

  QString LockPath() const { return path_; }
  // Where the running instance listens for a second start.
  QString ChannelPath() const;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace kelvane
