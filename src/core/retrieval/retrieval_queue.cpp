#include "core/retrieval/retrieval_queue.h"

#include "core/retrieval/ftp_retrieval.h"
#include "core/retrieval/http_retrieval.h"
#include "core/retrieval/local_name.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/shell/command_state.h"
#include "core/shell/event_wait.h"
#include "core/shell/prompter.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"
#include "core/shell/workspace.h"

namespace kelvane {

RetrievalQueue::RetrievalQueue(const Parts& parts, QObject* parent)
    : QObject(parent), parts_(parts), local_(parts.run, parts.status), progress_(parts.status) {
  if (parts_.parallel != nullptr) {
    parts_.parallel->SetOneAtATime(
        [this](const QString& address) { return RetrieveOneOfBatch(address); });
  }
}

void RetrievalQueue::RetrieveSelected() {
  const int connections = parts_.connections ? parts_.connections() : 1;
  if (parts_.parallel != nullptr && connections > 1 &&
      parts_.workspace.elements_list.SelectedCount() > 1) {
    RetrieveSelectedAtOnce(connections);
    return;
  }
  RunState& run = parts_.run;
  RowList& rows = parts_.workspace.elements_list;
  SetElementsEnabled(false);
  OperationScope operation(run.operations);
  BusyScope busy(parts_.buttons);
  const int count = rows.Count();
  batch_count_ = rows.SelectedCount();
  batch_index_ = 0;
  int retrieved = 0;
  int failed = 0;
  QString last_failure;
  for (int i = 0; i < count; ++i) {
    if (!rows.Selected(i)) continue;
    if (run.operations.StopRequested()) break;
    QString text = rows.Text(i);
    rows.SetSelected(i, false);
    ++batch_index_;
    const RetrievalOutcome outcome = RetrieveItem(text);
    if (outcome.kind == RetrievalOutcome::Kind::Stopped) break;
    if (outcome.kind == RetrievalOutcome::Kind::Done) {
      ++retrieved;
    } else {
      // A failed row stays selected, so that the user sees which and can try again.
      rows.SetSelected(i, true);
      ++failed;
      last_failure = outcome.reason;
    }
  }
  batch_index_ = 0;
  batch_count_ = 0;
  SetElementsEnabled(true);
  if (!run.operations.StopRequested() && retrieved + failed > 1)
    ShowBatchSummary(retrieved, failed, last_failure);
}

RetrievalOutcome RetrievalQueue::RetrieveItem(QString& text) {
  RunState& run = parts_.run;
  OperationScope operation(run.operations);
  RetrievalOutcome outcome;
  SetAddressEnabled(false);
  parts_.status.SetStatus(1, kDownloadingFile);
  YieldToEvents();

  const Scheme scheme = Recognise(text);
  if (scheme != Scheme::None) {
    QString shown = text;
    if (scheme == Scheme::Http) CutSizeAnnotation(shown);
    progress_.Begin(LocalName(shown), batch_index_, batch_count_);
  }
  if (scheme == Scheme::Http) CutSizeAnnotation(text);
  outcome.address = text;
  bool failed = true;
  if (scheme == Scheme::Http) {
    failed = parts_.http.RetrieveHttp(text, &outcome.name);
    outcome.reason = parts_.http.LastFailureText();
    outcome.cause = parts_.http.FailureReason();
  } else if (scheme == Scheme::Ftp) {
    failed = parts_.ftp.RetrieveFtp(text, &outcome.name);
    outcome.reason = parts_.ftp.LastFailureText();
    outcome.cause = parts_.ftp.FailureReason();
  } else if (scheme == Scheme::Local) {
    failed = local_.RetrieveLocal(text, &outcome.name);
    outcome.reason = local_.LastFailureText();
    outcome.cause = local_.FailureReason();
  } else {
    // Nothing this program can fetch: say so rather than leave "Downloading" up.
    outcome.reason = kCannotRetrieve + text;
    outcome.cause = QStringLiteral("not a web or FTP address");
    parts_.status.SetFailure(outcome.reason);
  }
  progress_.End();
  if (run.operations.StopRequested()) {
    outcome.kind = RetrievalOutcome::Kind::Stopped;
  } else if (!failed) {
    outcome.kind = RetrievalOutcome::Kind::Done;
    parts_.status.SetStatus(1, kDone);
    parts_.status.SetStatus(2, QString());
    parts_.preview.ShowRetrieved(run.settings.destination + outcome.name);
    ListRetrieved(outcome.name);
  }
  SetAddressEnabled(true);
  return outcome;
}

void RetrievalQueue::RetrieveSelectedAtOnce(int connections) {
  RowList& rows = parts_.workspace.elements_list;
  QStringList addresses;
  QList<int> row_of_item;
  for (int i = 0; i < rows.Count(); ++i) {
    if (!rows.Selected(i)) continue;
    QString text = rows.Text(i);
    if (Recognise(text) == Scheme::Http) CutSizeAnnotation(text);
    addresses << text;
    row_of_item << i;
  }
  // Rows leave the selection as they are taken; those that failed, were
  // stopped or never began stay selected, so that the user can try again.
  for (int row : row_of_item) rows.SetSelected(row, false);
  QList<bool> retrieved(addresses.size(), false);
  SetElementsEnabled(false);
  RetrieveAtOnce(addresses, connections, [&retrieved](const RetrievalOutcome& outcome) {
    retrieved[outcome.index] = outcome.kind == RetrievalOutcome::Kind::Done;
  });
  for (qsizetype item = 0; item < row_of_item.size(); ++item)
    if (!retrieved[item]) rows.SetSelected(row_of_item[item], true);
  SetElementsEnabled(true);
}

void RetrievalQueue::RetrieveAtOnce(const QStringList& addresses, int connections,
                                    const ParallelRetrieval::Finished& each) {
  RunState& run = parts_.run;
  OperationScope operation(run.operations);
  BusyScope busy(parts_.buttons);
  SetAddressEnabled(false);
  int retrieved = 0;
  int failed = 0;
  QString last_failure;
  parts_.parallel->SetConnections(connections);
  parts_.parallel->Run(addresses, [&](const RetrievalOutcome& outcome) {
    if (outcome.kind == RetrievalOutcome::Kind::Done) {
      ++retrieved;
      parts_.preview.ShowRetrieved(run.settings.destination + outcome.name);
      ListRetrieved(outcome.name);
    } else if (outcome.kind == RetrievalOutcome::Kind::Failed) {
      ++failed;
      last_failure = outcome.reason;
      parts_.status.SetFailure(outcome.reason);
    }
    if (each) each(outcome);
  });
  parts_.status.SetStatus(2, QString());
  if (!run.operations.StopRequested()) {
    if (retrieved + failed > 1) {
      ShowBatchSummary(retrieved, failed, last_failure);
    } else if (retrieved == 1) {
      parts_.status.SetStatus(1, kDone);
    }
  }
  SetAddressEnabled(true);
}

RetrievalOutcome RetrievalQueue::RetrieveOneOfBatch(const QString& address) {
  QString text = address;
  RetrievalOutcome outcome = RetrieveItem(text);
  outcome.address = address;
  return outcome;
}

void RetrievalQueue::RetrieveManually() {
  QString address = parts_.prompter.Input(kManualPrompt, kManualTitle);
  if (address.isEmpty()) return;
  BusyScope busy(parts_.buttons);
  RetrieveItem(address);
}

void RetrievalQueue::ShowBatchSummary(int retrieved, int failed, const QString& last_failure) {
  const QString summary = BatchSummary(retrieved, failed, last_failure);
  if (failed > 0) {
    parts_.status.SetFailure(summary);
  } else {
    parts_.status.SetStatus(1, summary);
  }
}

QString RetrievalQueue::BatchSummary(int retrieved, int failed, const QString& last_failure) {
  QString text = kBatchSummary.arg(retrieved).arg(failed);
  if (failed > 0) text += kBatchFailedKept + last_failure + u')';
  return text;
}

RetrievalQueue::Scheme RetrievalQueue::Recognise(const QString& text) {
  const QString upper = text.toUpper();
  if (upper.startsWith(QLatin1String("HTTP://")) || upper.startsWith(QLatin1String("HTTPS://")) ||
      upper.startsWith(QLatin1String("MAILTO"))) {
    return Scheme::Http;
  }
  if (upper.startsWith(QLatin1String("FTP://"))) return Scheme::Ftp;
  if (text.startsWith(QLatin1String("file:///"))) return Scheme::Local;
  return Scheme::None;
}

void RetrievalQueue::CutSizeAnnotation(QString& text) {
  const qsizetype open = text.indexOf(QLatin1String(" ("));
  if (open < 0) return;
  if (text.contains(QLatin1String("k)")) || text.contains(QLatin1String(" Kbytes)"))) {
    text.truncate(open);
  }
}

void RetrievalQueue::ListRetrieved(const QString& name) {
  RowList& files = parts_.workspace.files_list;
  // Each row keeps the full path it was stored at: the destination may change later.
  const QString path = parts_.run.settings.destination + name;
  bool listed = false;
  for (int row = 0; row < files.Count() && !listed; ++row) listed = files.SecondText(row) == path;
  if (!listed) files.Insert(files.Count(), name, path);
  UpdateFilesHeader();
}

void RetrievalQueue::UpdateFilesHeader() {
  const RowList& files = parts_.workspace.files_list;
  parts_.status.SetHeaderText(StatusModel::Header::Files, FilesDownloadedHeader(files.Count()));
}

void RetrievalQueue::SetElementsEnabled(bool enabled) {
  if (elements_enabled_ == enabled) return;
  elements_enabled_ = enabled;
  emit ElementsListEnabledChanged(enabled);
}

void RetrievalQueue::SetAddressEnabled(bool enabled) {
  if (address_enabled_ == enabled) return;
  address_enabled_ = enabled;
  emit AddressBoxEnabledChanged(enabled);
}

}  // namespace kelvane
