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
    : QObject(parent), parts_(parts), local_(parts.run, parts.status), progress_(parts.status) {}

void RetrievalQueue::RetrieveSelected() {
  RunState& run = parts_.run;
  RowList& rows = parts_.workspace.elements_list;
  SetElementsEnabled(false);
  run.StopRequested = false;
  BusyScope busy(parts_.buttons);
  const int count = rows.Count();
  batch_count_ = rows.SelectedCount();
  batch_index_ = 0;
  int retrieved = 0;
  int failed = 0;
  QString last_failure;
  for (int i = 0; i < count; ++i) {
    if (!rows.Selected(i)) continue;
    if (run.StopRequested) break;
    QString text = rows.Text(i);
    rows.SetSelected(i, false);
    ++batch_index_;
    if (!run.StopRequested) RetrieveItem(text);
    if (run.StopRequested) break;
    if (run.TransferFailed == 0) {
      ++retrieved;
    } else {
      // A failed row stays selected, so that the user sees which and can try again.
      rows.SetSelected(i, true);
      ++failed;
      last_failure = parts_.status.Status(1);
    }
  }
  batch_index_ = 0;
  batch_count_ = 0;
  SetElementsEnabled(true);
  if (!run.StopRequested && retrieved + failed > 1)
    parts_.status.SetStatus(1, BatchSummary(retrieved, failed, last_failure));
}

void RetrievalQueue::RetrieveItem(QString& text) {
  RunState& run = parts_.run;
  SetAddressEnabled(false);
  parts_.status.SetStatus(1, kDownloadingFile);
  YieldToEvents();

  const Scheme scheme = Recognise(text);
  if (scheme != Scheme::None) {
    QString shown = text;
    if (scheme == Scheme::Http) CutSizeAnnotation(shown);
    progress_.Begin(LocalName(shown), batch_index_, batch_count_);
  }
  if (scheme == Scheme::Http) {
    CutSizeAnnotation(text);
    run.TransferFailed = parts_.http.RetrieveHttp(text, &run.RetrievedName) ? -1 : 0;
  } else if (scheme == Scheme::Ftp) {
    const bool failed = parts_.ftp.RetrieveFtp(text, &run.RetrievedName);
    if (failed && run.TransferFailed == 0) run.TransferFailed = -1;
  } else if (scheme == Scheme::Local) {
    local_.RetrieveLocal(text, &run.RetrievedName);
  } else {
    // Nothing this program can fetch: say so rather than leave "Downloading" up.
    parts_.status.SetStatus(1, kCannotRetrieve + text);
  }
  progress_.End();
  if (scheme != Scheme::None && run.TransferFailed == 0) {
    parts_.status.SetStatus(1, kDone);
    parts_.status.SetStatus(2, QString());
    parts_.preview.ShowRetrieved(run.settings.destination + run.RetrievedName);
    ListRetrieved();
  }
  SetAddressEnabled(true);
}

void RetrievalQueue::RetrieveManually() {
  QString address = parts_.prompter.Input(kManualPrompt, kManualTitle);
  if (address.isEmpty()) return;
  BusyScope busy(parts_.buttons);
  RetrieveItem(address);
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

void RetrievalQueue::ListRetrieved() {
  RowList& files = parts_.workspace.files_list;
  const QString& name = parts_.run.RetrievedName;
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
