/*
 * Runs the size check as an Operation. Begin resets the check and gives each HTTP size request a
 * row. AskNext walks the rows top to bottom: it settles mail rows and FTP rows the listing already
 * sized at once, queues other FTP rows for a pooled session, and starts an HTTP request for the
 * rest. Every answer is stored in arrived_ under its row, and ShowAnswers shows them only in row
 * order from shown_rows_ on, so requests may finish in any order. Completion handlers start the
 * next request through the event loop, and EndCheck cancels what is still open, reports the
 * unknown count and finishes as Done or Stopped.
 */
#include "core/harvest/element_sizes.h"

#include <QUrl>
#include <algorithm>

#include "core/address/address_kind.h"
#include "core/address/ftp_credentials.h"
#include "core/harvest/ftp_size_request.h"
#include "core/harvest/size_request.h"
#include "core/lists/row_list.h"
#include "core/net/ftp_item.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/http_client.h"
#include "core/run/busy_pointer.h"
#include "core/run/command_state.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"

namespace kelvane {
namespace {

// As long as a crawl waits for a silent server.
constexpr int kFtpTimeoutSeconds = 30;

}  // namespace

ElementSizes::ElementSizes(Operations& operations, const UserSettings& settings,
                           CommandState& buttons, StatusModel& status, RowList& rows,
                           HttpClient& http, FtpSizes ftp, QObject* parent)
    : Operation(operations, parent),
      settings_(settings),
      buttons_(buttons),
      status_(status),
      rows_(rows),
      http_(http),
      ftp_(std::move(ftp)) {}

ElementSizes::~ElementSizes() = default;

void ElementSizes::SetConnections(int connections, HttpClientMaker make_client) {
  // Wraps the fixed count in a function so both overloads share the per-check reading done in
  // Begin.
  SetConnections([connections] { return connections; }, std::move(make_client));
}

void ElementSizes::SetConnections(std::function<int()> connections, HttpClientMaker make_client) {
  connections_wanted_ = std::move(connections);
  make_client_ = std::move(make_client);
}

// For example, 0 gives "Done.", 1 gives "Done. 1 size unknown" and 3 gives "Done. 3 sizes
// unknown".
QString ElementSizes::DoneText(int unknown) {
  if (unknown == 0) return QStringLiteral("Done.");
  return unknown == 1 ? QStringLiteral("Done. 1 size unknown")
                      : QStringLiteral("Done. %1 sizes unknown").arg(unknown);
}

void ElementSizes::AddRequest(HttpClient& client) {
  requests_.push_back(std::make_unique<SizeRequest>(client));
  SizeRequest* asking = requests_.back().get();
  connect(asking, &SizeRequest::Finished, this,
          [this, asking](int row, qint64 bytes, const QString& failure) {
            OnFinished(*asking, row, bytes, failure);
          });
}

void ElementSizes::PrepareRequests() {
  // requests_ is never emptied, so only the shortfall is made and extra clients are kept across
  // checks. When a later check asks for fewer connections, Begin uses only the first connections_
  // requests.
  if (requests_.empty()) AddRequest(http_);
  while (int(requests_.size()) < connections_) {
    extra_clients_.push_back(make_client_());
    AddRequest(*extra_clients_.back());
  }
  for (auto& request : requests_)
    request->Client().SetProxy(!settings_.proxy_host.isEmpty(), settings_.proxy_host,
                               settings_.proxy_port);
}

void ElementSizes::Begin() {
  // Without a client maker only the shared client exists, so the count is forced to 1. Otherwise
  // it is at least 1, whatever the setting returns.
  connections_ = make_client_ ? qMax(1, connections_wanted_()) : 1;
  count_ = rows_.Count();
  if (count_ == 0) {
    // Greyed and back at once, as the commands show it.
    BusyScope busy(buttons_);
    return Finish(OperationResult::Done());
  }
  // busy_ and pointer_ stay engaged across the asynchronous check until EndCheck resets them.
  busy_.emplace(buttons_);
  PrepareRequests();
  status_.SetStatus(1, QStringLiteral("Getting Size of Files"));
  status_.SetStatus(2, QString());  // an earlier list's total is not this one's
  unknown_.clear();
  arrived_.clear();
  next_row_ = 0;
  shown_rows_ = 0;
  total_ = 0;
  ftp_waiting_.clear();
  ftp_.sessions.SetLimitPerServer(connections_);
  pointer_.emplace();
  size_probe_on_ = true;
  for (int used = 0; used < connections_ && size_probe_on_; ++used) AskNext(*requests_[used]);
  if (size_probe_on_) AskFtpSizes();
  // Shows answers that needed no request, such as mail rows and listed FTP rows. If every row was
  // settled that way, the check ends here.
  if (size_probe_on_) ShowAnswers();
}

void ElementSizes::Halt() {
  if (size_probe_on_) EndCheck();
}

void ElementSizes::AskNext(SizeRequest& request) {
  while (next_row_ < rows_.Count()) {
    // Rows settled without a request are skipped, so each call starts at most one HTTP request.
    // When the rows run out, the request is left without work.
    const int row = next_row_++;
    const QString address = rows_.Text(row);
    // An e-mail address names no document: there is nothing to ask for.
    const AddressKind kind = Classify(address);
    if (kind == AddressKind::Mail) {
      arrived_.insert(row, Answer{});
      continue;
    }
    // An FTP site is not asked again when its listing told the size; other
    // FTP rows wait for a session of their server.
    if (kind == AddressKind::Ftp) {
      const Answer listed = ListedAnswer(address);
      if (listed.failure.isEmpty()) {
        arrived_.insert(row, listed);
      } else {
        ftp_waiting_.append(row);
        AskFtpSizes();
      }
      continue;
    }
    request.Start(row, ftp_.credentials.WithPassword(QUrl(address)));
    return;
  }
}

void ElementSizes::AskFtpSizes() {
  // A row that cannot be read as an FTP item is answered with the problem as its failure. A row
  // whose server lends no session stays queued in its place.
  for (auto it = ftp_waiting_.begin(); it != ftp_waiting_.end() && !Stopped();) {
    const int row = *it;
    QString problem;
    const std::optional<FtpItem> item =
        ReadFtpItem(rows_.Text(row), settings_.email, settings_.ftp_encryption,
                    ftp_.credentials, &problem);
    if (!item) {
      arrived_.insert(row, Answer{true, 0, problem});
      it = ftp_waiting_.erase(it);
      continue;
    }
    FtpSession* session = ftp_.sessions.Borrow(item->login);
    if (session == nullptr) {  // the server's sessions are all at work
      ++it;
      continue;
    }
    it = ftp_waiting_.erase(it);
    ftp_requests_.push_back(
        std::make_unique<FtpSizeRequest>(*session, row, item->remote_path, kFtpTimeoutSeconds));
    FtpSizeRequest* request = ftp_requests_.back().get();
    connect(request, &FtpSizeRequest::Finished, this,
            [this, request](qint64 bytes, const QString& failure, bool refused) {
              OnFtpSize(request, bytes, failure, refused);
            });
    request->Start();
  }
}

void ElementSizes::OnFtpSize(FtpSizeRequest* request, qint64 bytes, const QString& failure,
                             bool refused) {
  const auto it = std::find_if(ftp_requests_.begin(), ftp_requests_.end(),
                               [request](const auto& open) { return open.get() == request; });
  // A request no longer held here is ignored.
  if (it == ftp_requests_.end()) return;
  std::unique_ptr<FtpSizeRequest> ended = std::move(*it);
  ftp_requests_.erase(it);
  FtpSession& session = ended->Session();
  const int row = ended->Row();
  ended.release()->deleteLater();  // inside its own signal
  // A success or a still-ready session goes back to the pool. If the server refused it and
  // DropRefused returns true, the row goes back to the front of the queue for another session; any
  // other failure drops the session.
  if (failure.isEmpty() || session.Ready()) {
    ftp_.sessions.GiveBack(&session);
  } else if (refused && ftp_.sessions.DropRefused(&session)) {
    ftp_waiting_.prepend(row);  // waits for a session the server does accept
  } else {
    ftp_.sessions.Drop(&session);
  }
  // A requeued row gets no answer yet, so the rows below it wait.
  if (!ftp_waiting_.contains(row)) arrived_.insert(row, Answer{true, bytes, failure});
  ShowAnswers();
  // Retries the queued rows from the event loop, now that a session may be free.
  QMetaObject::invokeMethod(
      this, [this] { if (size_probe_on_ && !Stopped()) AskFtpSizes(); },
      Qt::QueuedConnection);
}

void ElementSizes::CancelFtpSizes() {
  for (auto& request : ftp_requests_) {
    request->Cancel();
    ftp_.sessions.Drop(&request->Session());
  }
  ftp_requests_.clear();
  ftp_waiting_.clear();
}

ElementSizes::Answer ElementSizes::ListedAnswer(const QString& address) const {
  const qint64 bytes = ftp_.listed_size ? ftp_.listed_size(address) : -1;
  if (bytes >= 0) return Answer{true, bytes, QString()};
  return Answer{true, 0, QStringLiteral("the FTP listing gave no size")};
}

void ElementSizes::OnFinished(SizeRequest& request, int row, qint64 bytes,
                              const QString& failure) {
  // Answers that arrive after EndCheck are dropped.
  if (!size_probe_on_) return;
  arrived_.insert(row, Answer{true, bytes, failure});
  ShowAnswers();
  // The next request starts from the event loop, not inside the client's own signal.
  QMetaObject::invokeMethod(
      this,
      [this, &request] {
        if (size_probe_on_ && !Stopped() && request.Idle()) AskNext(request);
        ShowAnswers();
      },
      Qt::QueuedConnection);
}

void ElementSizes::ShowAnswers() {
  if (!size_probe_on_) return;
  if (Stopped()) return EndCheck();
  while (true) {
    // Example: with rows 0, 2 and 3 arrived and shown_rows_ at 0, only row 0 is shown. When row 1
    // arrives later, rows 1 to 3 are shown in one call.
    const auto answer = arrived_.constFind(shown_rows_);
    if (answer == arrived_.constEnd()) break;
    ShowAnswer(shown_rows_, *answer);
    arrived_.erase(answer);
    ++shown_rows_;
  }
  // count_ was read in Begin, so rows added later are not waited for.
  if (shown_rows_ >= count_) EndCheck();
}

void ElementSizes::ShowAnswer(int row, const Answer& answer) {
  rows_.SetSelected(row, true);
  rows_.SetCurrentRow(row);
  // Rows with nothing to ask, such as mail rows, are selected but leave no size and no unknown
  // entry.
  if (!answer.asked) return;
  if (!answer.failure.isEmpty()) {
    unknown_.append({rows_.Text(row), answer.failure});
    return;
  }
  rows_.SetSize(row, answer.bytes);
  // Only sizes that were found add to the running total.
  total_ += answer.bytes;
  status_.SetStatus(2, SizeTotalText(total_));
}

void ElementSizes::EndCheck() {
  size_probe_on_ = false;
  pointer_.reset();
  // A stop leaves requests open; they must not run on unseen.
  for (auto& request : requests_) request->Cancel();
  CancelFtpSizes();
  arrived_.clear();
  status_.SetStatus(1, DoneText(int(unknown_.size())));
  rows_.DeselectAll();
  // The check ends with only the first row selected and current.
  rows_.SetSelected(0, true);
  rows_.SetCurrentRow(0);
  busy_.reset();
  Finish(Stopped() ? OperationResult::Stopped() : OperationResult::Done());
}

}  // namespace kelvane
