#include "core/retrieval/site_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <cerrno>

namespace kelvane {
namespace {

// Read, write and enter for all, less the umask: what a new folder gets.
constexpr mode_t kNewFolderMode = 0777;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

QString Problem(const QString& path, int error_number) {
  // O_NOFOLLOW answers a link with ELOOP, whose own text names no link.
  if (error_number == ELOOP || error_number == ENOTDIR)
    return QStringLiteral("cannot make the folder %1: something that is not a folder is there")
        .arg(path);
  return QStringLiteral("cannot make the folder %1: %2").arg(path, qt_error_string(error_number));
}

}  // namespace

QString MakeFoldersInside(const QString& destination, const QString& folders) {
  Descriptor at(::open(QFile::encodeName(destination).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) return Problem(destination, errno);
  QString path = destination;
  for (const QString& level : folders.split(u'/', Qt::SkipEmptyParts)) {
    path += level + u'/';
    // The levels come from the name rules, which never give these; checked
    // again here, where a slip would climb out.
    if (level == u"." || level == u".." || level.contains(QChar(u'\0')))
      return Problem(path, EINVAL);
    const QByteArray name = QFile::encodeName(level);
    if (::mkdirat(at.Get(), name.constData(), kNewFolderMode) != 0 && errno != EEXIST)
      return Problem(path, errno);
    const int next =
        ::openat(at.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return Problem(path, errno);
    at.Reset(next);
  }
  return QString();
}

}  // namespace kelvane
