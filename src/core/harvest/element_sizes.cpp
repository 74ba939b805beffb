#include "core/harvest/element_sizes.h"

#include <QUrl>
#include <limits>

#include "core/harvest/url_toolkit.h"
#include "core/lists/sb_list.h"
#include "core/net/http_client.h"
#include "core/net/http_data.h"
#include "core/shell/busy_pointer.h"
#include "core/setup/setup_controller.h"
#include "core/shell/command_state.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

// value / divisor rounded to the nearest whole number, halves to the even one.
qint64 RoundHalfEven(qint64 value, qint64 divisor) {
  qint64 quotient = value / divisor;
  const qint64 twice_rest = (value % divisor) * 2;
  if (twice_rest > divisor || (twice_rest == divisor && quotient % 2 != 0)) ++quotient;
  return quotient;
}

}  // namespace

QString SizeAnnotation(qint64 bytes) {
  const qint64 kilobytes = RoundHalfEven(bytes, 1024);
  if (kilobytes != 0) return QStringLiteral(" (%1k)").arg(kilobytes);
  return QStringLiteral(" (%1 Kbytes)").arg(bytes);
}

QString SizeTotalText(qint64 bytes) {
  // Tenths of a kilobyte; a total beyond what tenths of bytes can hold is
  // not a size any list reaches, so it is simply capped.
  constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 10;
  const qint64 tenths = RoundHalfEven(qMin(bytes, kLimit) * 10, 1024);
  const qint64 whole = tenths / 10;
  const qint64 tenth = tenths % 10;
  return tenth == 0 ? QStringLiteral("%1k total").arg(whole)
                    : QStringLiteral("%1.%2k total").arg(whole).arg(tenth);
}

ElementSizes::ElementSizes(RunState& run, CommandState& buttons, StatusModel& status, SBList& rows,
                           HttpClient& http, QObject* parent)
    : QObject(parent), run_(run), buttons_(buttons), status_(status), rows_(rows), http_(http) {
  connect(&http_, &HttpClient::DataEvent, this, &ElementSizes::OnData);
  connect(&http_, &HttpClient::StateChanged, this, &ElementSizes::OnStateChanged);
}

std::function<void()> ElementSizes::AfterConnectHook(const SettingsStore& settings) {
  return [this, &settings] {
    if (!run_.StopRequested && ShowPageSizes(settings)) GetSizes();
  };
}

void ElementSizes::OnData(const HttpData& data) {
  run_.WaitSeconds = 0;
  if (data.state == HttpData::kBegins) {
    size_bytes_ = 0;
    // The headers announced the size; the body is not needed.
    if (size_probe_on_ && data.total != 0) {
      size_bytes_ = data.total;
      if (!http_.IsIdle()) http_.Cancel();
    }
  } else if (data.state == HttpData::kArrived && size_probe_on_) {
    if (data.total == 0) {
      size_bytes_ += data.transferred;
    } else {
      // The size is known; the body is not needed.
      size_bytes_ = data.total;
      if (!http_.IsIdle()) http_.Cancel();
    }
  }
}

void ElementSizes::OnStateChanged() {
  if (http_.StateText() == HttpClient::kDisconnected) size_request_done_ = true;
}

void ElementSizes::GetSizes() {
  buttons_.SetBusy(true);
  const int count = rows_.Count();
  if (count > 0) {
    if (!run_.ProxyHost.isEmpty()) {
      http_.SetProxy(true, run_.ProxyHost, run_.ProxyPort);
    } else {
      http_.SetProxy(false, QString(), 0);
    }
    run_.ListBusy = true;
    status_.SetStatus(1, QStringLiteral("Getting Size of Files"));
    {
      BusyPointer pointer;
      size_probe_on_ = true;
      qint64 total = 0;
      for (int row = 0; row < count; ++row) {
        if (!CheckRow(row, &total)) break;
      }
    }
    Finish();
  }
  buttons_.SetBusy(false);
}

bool ElementSizes::CheckRow(int row, qint64* total) {
  rows_.SetSelected(row, true);
  rows_.SetCurrentRow(row);
  // An e-mail link names no file on a web server: nothing to ask, no size to show.
  if (IsMailtoAddress(rows_.Text(row))) return true;
  size_request_done_ = false;
  size_bytes_ = 0;
  http_.GetDoc(QUrl(rows_.Text(row)));
  WaitUntil([this] { return size_request_done_ || run_.StopRequested; });
  if (run_.StopRequested) return false;
  rows_.SetText(row, rows_.Text(row) + SizeAnnotation(size_bytes_));
  *total += size_bytes_;
  status_.SetStatus(2, SizeTotalText(*total));
  return true;
}

void ElementSizes::Finish() {
  // A stop leaves the request open; it must not run on unseen.
  if (!http_.IsIdle()) http_.Cancel();
  status_.SetStatus(1, QStringLiteral("Done."));
  size_probe_on_ = false;
  rows_.DeselectAll();
  rows_.SetSelected(0, true);
  rows_.SetCurrentRow(0);
  run_.ListBusy = false;
}

}  // namespace kelvane
