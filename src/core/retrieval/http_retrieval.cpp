#include "core/retrieval/http_retrieval.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "core/net/transfer_control.h"
#include "core/shell/busy_pointer.h"
#include "core/retrieval/local_name.h"
#include "core/retrieval/path_taken.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/retrieval/transfer_progress.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

constexpr int kStopPollMs = 50;

bool IsMailto(const QString& address) {
  return address.startsWith(QLatin1String("MAILTO"), Qt::CaseInsensitive);
}

bool WriteMailtoFile(const QString& path, const QString& address) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const QByteArray line = address.toUtf8() + "\r\n";
  return file.write(line) == line.size() && file.flush();
}

}  // namespace

HttpRetrieval::HttpRetrieval(RunState& run, StatusModel& status, TransferControl& transfer)
    : run_(run), status_(status), transfer_(transfer) {}

// "Error retrieving file : address (reason)": which file, and why.
QString HttpRetrieval::FailureText(const QString& address, const QString& reason) {
  QString text = kErrorRetrievingFtpFile + address;
  if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + u')';
  return text;
}

bool HttpRetrieval::RetrieveHttp(const QString& address, QString* retrieved_name) {
  BusyPointer pointer;
  reason_.clear();
  failure_text_.clear();
  OperationScope operation(run_.operations);

  // An address that names a directory has no file name to store it under.
  if (address.endsWith(u'/') || address.endsWith(u'\\')) {
    retrieved_name->clear();
    reason_ = QStringLiteral("no file name in the address");
    failure_text_ = FailureText(address, reason_);
    status_.SetFailure(failure_text_);
    return true;
  }
  const QString dir = run_.settings.destination;
  status_.SetStatus(1, kRetrievingFile + LocalName(address));
  *retrieved_name =
      UniqueLocalName(address, [&dir](const QString& name) { return PathTaken(dir + name); });
  const QString path = dir + *retrieved_name;

  const bool stored = IsMailto(address) ? WriteMailtoFile(path, address)
                                                : Fetch(address, path);
  if (!stored) {
    failure_text_ = FailureText(address, reason_);
    if (!run_.operations.StopRequested()) status_.SetFailure(failure_text_);
  } else {
    status_.SetStatus(1, kDone);
  }
  status_.SetProgress(0);
  status_.SetStatus(2, QString());
  return !stored;
}

bool HttpRetrieval::Fetch(const QString& address, const QString& path) {
  // "HTTPS://" and "HTTP://" in any letter case; QUrl wants the scheme in lower case.
  const qsizetype colon = address.indexOf(u':');
  const QUrl url(address.left(colon).toLower() + address.mid(colon), QUrl::TolerantMode);
  if (!url.isValid()) {
    reason_ = QStringLiteral("not a valid address");
    return false;
  }

  qint64 announced = 0;
  const auto progress = QObject::connect(
      &transfer_, &TransferControl::Progress, [this, &announced](qint64 received, qint64 total) {
        announced = total;
        ShowTransferProgress(status_, received, total);
      });
  // The stop command sets the flag from an event handler inside the wait below;
  // the transfer is ended from here too, whoever else cancels it.
  QTimer stop_watch;
  stop_watch.setInterval(kStopPollMs);
  QObject::connect(&stop_watch, &QTimer::timeout, &transfer_, [this] {
    if (run_.operations.StopRequested() && transfer_.StillExecuting()) transfer_.Cancel();
  });
  stop_watch.start();
  const bool stored = transfer_.OpenToFile(url, path);
  QObject::disconnect(progress);
  // A connection that closed early can pass for a complete body: the size the
  // server announced decides.
  const bool whole = announced == 0 || QFileInfo(path).size() == announced;
  if (!stored) reason_ = transfer_.LastError();
  else if (!whole) reason_ = QStringLiteral("the connection closed before the whole file came");
  const bool kept = stored && whole && !run_.operations.StopRequested();
  if (stored && !kept) QFile::remove(path);  // ours: it was just given its name
  return kept;
}

}  // namespace kelvane
