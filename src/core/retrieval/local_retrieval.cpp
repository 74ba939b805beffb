#include "core/retrieval/local_retrieval.h"

#include <QFile>
#include <QFileInfo>

#include "core/retrieval/local_name.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/retrieval/transfer_progress.h"
#include "core/shell/busy_pointer.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

constexpr qint64 kCopyBlock = 1 << 20;
const QString kLocalPrefix = QStringLiteral("file:///");
const QString kPartSuffix = QStringLiteral(".part");

}  // namespace

LocalRetrieval::LocalRetrieval(RunState& run, StatusModel& status) : run_(run), status_(status) {}

bool LocalRetrieval::RetrieveLocal(const QString& address, QString* retrieved_name) {
  BusyPointer pointer;
  OperationScope operation(run_.operations);
  failure_text_.clear();
  failure_reason_.clear();
  // The file read for an address is "/" followed by what comes after "file:///".
  const QString source = u'/' + address.mid(kLocalPrefix.size());
  const QString dir = run_.settings.destination;
  *retrieved_name = UniqueLocalName(address, [&dir](const QString& name) {
    return QFile::exists(dir + name) || QFile::exists(dir + name + kPartSuffix);
  });
  status_.SetStatus(1, kRetrievingFile + *retrieved_name);
  const QString reason = Copy(source, dir + *retrieved_name);
  status_.SetProgress(0);
  status_.SetStatus(2, QString());
  if (!reason.isEmpty()) {
    failure_reason_ = reason;
    failure_text_ = kErrorRetrievingFtpFile + source + QStringLiteral(" (") + reason + u')';
    // After a stop, the failure is recorded but not shown on the status line.
    if (!run_.operations.StopRequested()) status_.SetFailure(failure_text_);
    return true;
  }
  status_.SetStatus(1, kDone);
  return false;
}

QString LocalRetrieval::Copy(const QString& source_path, const QString& target_path) {
  if (QFileInfo(source_path).isDir()) return QStringLiteral("a directory");
  QFile source(source_path);
  if (!source.open(QIODevice::ReadOnly)) return source.errorString();
  // Created exclusively (an existing file or link of that name is never
  // written through) and renamed only once complete.
  QFile part(target_path + kPartSuffix);
  if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return part.errorString();
  const qint64 total = source.size();
  qint64 copied = 0;
  QString reason;
  while (reason.isEmpty()) {
    const QByteArray block = source.read(kCopyBlock);
    if (block.isEmpty()) {
      if (source.error() != QFileDevice::NoError) reason = source.errorString();
      break;
    }
    // A short write sets the reason, and the loop ends after this pass.
    if (part.write(block) != block.size()) reason = part.errorString();
    copied += block.size();
    ShowTransferProgress(status_, copied, total);
    // Lets the stop command's handler run. A stop then ends the copy with the reason "stopped",
    // which also removes the part file below.
    YieldToEvents();
    if (run_.operations.StopRequested()) reason = QStringLiteral("stopped");
  }
  part.close();
  if (reason.isEmpty() && part.error() != QFileDevice::NoError) reason = part.errorString();
  // QFile::rename never replaces an existing file.
  if (reason.isEmpty() && !part.rename(target_path)) reason = part.errorString();
  if (!reason.isEmpty()) part.remove();
  return reason;
}

}  // namespace kelvane
