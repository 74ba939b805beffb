/*
 * Writes the address of a "mailto:" item, ended by CRLF, into a new file at the given path. The
 * write and the Finished signal happen on a zero-delay timer, so Start always returns first, and a
 * Stop before that timer fires means nothing is written and nothing is reported.
 */
#include "core/retrieval/mailto_file_job.h"

#include <QFile>
#include <QTimer>

namespace kelvane {

MailtoFileJob::MailtoFileJob(const QString& address, const QString& path, QObject* parent)
    : FileJob(parent), address_(address), path_(path) {}

void MailtoFileJob::Start() {
  stopped_ = false;
  // Finished comes from the event loop, never inside Start.
  QTimer::singleShot(0, this, [this] {
    if (stopped_) return;
    QFile file(path_);
    const QByteArray line = address_.toUtf8() + "\r\n";
    // NewOnly makes the open fail when the path already exists, so a file there is never
    // overwritten. A short write or a failed flush also counts as failure, and then the partly
    // written file is removed.
    const bool stored = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                        file.write(line) == line.size() && file.flush();
    if (!stored && file.isOpen()) file.remove();
    emit Finished(stored ? OperationResult::Done(path_)
                         : OperationResult::Failure(address_, file.errorString()),
                  false);
  });
}

}  // namespace kelvane
