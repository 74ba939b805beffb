/*
 * Keeps one self-overwriting line on standard error in step with the status model and with byte
 * counts that callers push in. Each Begin call picks a mode and resets the byte figures.
 * Status-model signals and TransferProgress then ask for a redraw, which is held to one drawing
 * per 100 ms by a single-shot timer that performs the deferred drawing. Drawing builds the line
 * for the current terminal width, goes back to column 0 and clears to the end of the line before
 * writing. ClearLine erases the line so that other output starts clean. When inactive, nothing is
 * connected and nothing is drawn.
 */
#include "app/cli/cli_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "core/lists/row_list.h"
#include "core/run/progress_line.h"
#include "core/run/status_model.h"
#include "core/shell/message_text.h"

namespace kelvane {
namespace {

constexpr int kRedrawIntervalMs = 100;
constexpr int kDefaultColumns = 80;
// A rate over less than this is mostly the start-up, not the transfer.
constexpr qint64 kRateAfterMs = 250;

}  // namespace

int TerminalColumns() {
  winsize size{};
  // The ioctl fails when standard error is no terminal, and ws_col is 0 when the terminal reports
  // no size; both cases fall back to 80 columns.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

CliProgress::CliProgress(StatusModel& status, bool enabled) : status_(status) {
  // A pipe or file on standard error would collect carriage returns and escape sequences, so the
  // object stays inactive and makes no connections.
  active_ = enabled && ::isatty(STDERR_FILENO) != 0;
  if (!active_) return;
  pending_.setSingleShot(true);
  connect(&pending_, &QTimer::timeout, this, [this] { Draw(); });
  connect(&status_, &StatusModel::StatusChanged, this, [this] { RequestRedraw(); });
  connect(&status_, &StatusModel::ProgressChanged, this, [this] { RequestRedraw(); });
  connect(&status_, &StatusModel::ProgressLineChanged, this, [this] { RequestRedraw(); });
}

CliProgress::~CliProgress() { ClearLine(); }

void CliProgress::Begin(Mode mode) {
  mode_ = mode;
  done_ = -1;
  total_ = 0;
  since_begin_.start();
}

void CliProgress::ShowStatus() { Begin(Mode::kStatus); }

void CliProgress::BeginTransfer(const QString& name) {
  Begin(Mode::kTransfer);
  name_ = MessageText(name);  // an address as typed may hold a password
}

void CliProgress::TransferProgress(qint64 done, qint64 total) {
  if (!active_ || mode_ != Mode::kTransfer) return;
  const bool first = done_ < 0;
  if (first && done <= 0 && total <= 0) return;  // a failed request's last word, no figures
  done_ = done;
  total_ = total;
  // The first figures of a transfer replace the status text at once instead of waiting out the
  // interval; once figures have arrived, later zeros still draw.
  RequestRedraw(first);
}

void CliProgress::BeginCrawl(const RowList& done, const RowList& left) {
  Begin(Mode::kCrawl);
  dirs_done_ = &done;
  dirs_left_ = &left;
}

void CliProgress::RequestRedraw(bool at_once) {
  if (!active_) return;
  // The first figures of a crawl replace its log-in texts at once too.
  if (mode_ == Mode::kCrawl && done_ < 0 && dirs_done_->Count() > 0) {
    done_ = 0;
    at_once = true;
  }
  // With no drawing yet, the wait counts as a full interval, so the first request draws at once.
  // If the last drawing was 30 ms ago, the timer is set for 70 ms, and further requests do nothing
  // while it runs; its drawing picks up the latest state.
  const qint64 waited = since_draw_.isValid() ? since_draw_.elapsed() : kRedrawIntervalMs;
  if (at_once || waited >= kRedrawIntervalMs) {
    Draw();
  } else if (!pending_.isActive()) {
    pending_.start(int(kRedrawIntervalMs - waited));
  }
}

void CliProgress::Draw() {
  pending_.stop();
  since_draw_.start();
  const QString line = Line(TerminalColumns());
  // An empty line writes nothing until something has been shown; after that, an empty line still
  // clears what is there.
  if (line.isEmpty() && !shown_) return;
  std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
  std::fflush(stderr);
  shown_ = true;
}

QString CliProgress::Line(int width) const {
  if (mode_ == Mode::kCrawl && done_ >= 0)
    return CrawlProgressLine(dirs_done_->Count(), dirs_left_->Count(), dirs_left_->Text(0), width);
  if (mode_ == Mode::kTransfer && done_ >= 0) {
    const qint64 elapsed = since_begin_.elapsed();
    // For example, 500000 bytes after 2000 ms gives 250000 bytes per second; during the first 250
    // ms the rate is 0.
    const double rate = elapsed >= kRateAfterMs ? double(done_) * 1000.0 / double(elapsed) : 0;
    return TransferProgressLine({done_, total_, rate, name_}, width);
  }
  // The line is cut one column short of the width, so the text never reaches the terminal's last
  // column.
  return StatusLine().left(qMax(0, width - 1));
}

QString CliProgress::StatusLine() const {
  // Several items at once: their batch line says more than the last status.
  if (!status_.ProgressLine().isEmpty()) return status_.ProgressLine();
  QString line = status_.Status(1);
  const QString detail = status_.Status(2);
  if (!detail.isEmpty()) line += QStringLiteral("  ") + detail;
  const int maximum = status_.ProgressMaximum();
  if (maximum > 0 && status_.ProgressValue() > 0)
    line += QStringLiteral("  [%1%]").arg(qMin(100, status_.ProgressValue() * 100 / maximum));
  return line;
}

void CliProgress::ClearLine() {
  pending_.stop();
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace kelvane
