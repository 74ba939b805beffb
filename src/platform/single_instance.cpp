#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

namespace kelvane {
namespace {

QString RuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock() {
  // A store moved elsewhere (KELVANE_CONFIG_DIR) is a separate installation.
  QString name = QStringLiteral("kelvane");
  const QByteArray config_dir = qgetenv("KELVANE_CONFIG_DIR");
  if (!config_dir.isEmpty()) {
    name +=
        '-' + QString::fromLatin1(
                  QCryptographicHash::hash(config_dir, QCryptographicHash::Sha1).toHex().left(12));
  }
  path_ = RuntimeFolder() + '/' + name + QStringLiteral(".lock");
}

QString SingleInstanceLock::ChannelPath() const {
  QString path = path_;
  path.chop(int(qstrlen(".lock")));
  return path + QStringLiteral(".socket");
}

bool SingleInstanceLock::TryClaim() {
  if (lock_ && lock_->isLocked()) return true;
  lock_ = std::make_unique<QLockFile>(path_);
  lock_->setStaleLockTime(0);  // only a dead holder's lock is stale
  return lock_->tryLock(0);
}

}  // namespace kelvane
