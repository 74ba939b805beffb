/*
 * Formats the progress texts for one retrieval and for a batch. RetrievalProgress listens to the
 * status model's transfer reports between Begin and End and writes the status bar's progress line
 * after each one. The rate is the average since Begin, and it is shown only once half a second has
 * passed.
 */
#include "core/retrieval/retrieval_progress.h"

#include <cmath>

#include "core/run/progress_line.h"
#include "core/run/status_model.h"

namespace kelvane {
namespace {

// A rate measured over less than this jumps about too much to be shown.
constexpr qint64 kSteadyAfterMs = 500;

}  // namespace

// Past an hour the seconds are dropped: 3780 gives "1 h 03 min", and 125 gives "2 min 05 s".
QString DurationText(qint64 seconds) {
  if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
  if (seconds < 3600)
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
  return QStringLiteral("%1 h %2 min")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QChar(u'0'));
}

// The time left is rounded up, so 1,000,000 bytes at 300,000 B/s (3.33 s) reads "4 s left". It
// needs a known rate and a total above done, and the batch place is shown only when count exceeds
// 1.
QString RetrievalProgressText(const RetrievalFigures& f) {
  QStringList parts{f.name, ByteCountText(f.done)};
  if (f.total > 0) parts.last() += QStringLiteral(" of ") + ByteCountText(f.total);
  if (f.bytes_per_second > 0) {
    parts << ByteCountText(qint64(std::llround(f.bytes_per_second))) + QStringLiteral("/s");
    if (f.total > f.done) {
      const double left = double(f.total - f.done) / f.bytes_per_second;
      parts << DurationText(qint64(std::ceil(left))) + QStringLiteral(" left");
    }
  }
  if (f.count > 1) parts << QStringLiteral("%1 of %2").arg(f.index).arg(f.count);
  return parts.join(QStringLiteral("  "));
}

// Each running item shows its name, bytes and rate, with no time left; the parts are separated by
// bars.
QString BatchProgressText(const BatchFigures& f) {
  QString batch =
      QStringLiteral("%1 of %2 done  ").arg(f.ended).arg(f.count) + ByteCountText(f.bytes);
  if (f.bytes_per_second > 0)
    batch += QStringLiteral("  ") + ByteCountText(qint64(std::llround(f.bytes_per_second))) +
             QStringLiteral("/s");
  QStringList parts{batch};
  for (const RetrievalFigures& item : f.running) {
    QString text = item.name + u' ' + ByteCountText(item.done);
    if (item.total > 0) text += QStringLiteral(" of ") + ByteCountText(item.total);
    if (item.bytes_per_second > 0)
      text +=
          u' ' + ByteCountText(qint64(std::llround(item.bytes_per_second))) + QStringLiteral("/s");
    parts << text;
  }
  return parts.join(QStringLiteral("  |  "));
}

// The connection's context is status_, not this object, so the destructor has to disconnect it
// explicitly to keep the lambda from reaching a destroyed RetrievalProgress.
RetrievalProgress::RetrievalProgress(StatusModel& status) : status_(status) {
  reports_ = QObject::connect(&status_, &StatusModel::TransferAdvanced, &status_,
                              [this](qint64 done, qint64 total) { Advanced(done, total); });
}

RetrievalProgress::~RetrievalProgress() { QObject::disconnect(reports_); }

// Resets the figures and the clock, so the rate reads 0 until the first report after 500 ms.
void RetrievalProgress::Begin(const QString& name, int index, int count) {
  figures_ = RetrievalFigures{name, 0, 0, 0, index, count};
  clock_.start();
  running_ = true;
  status_.SetProgressLine(RetrievalProgressText(figures_));
}

// Clearing running_ makes Advanced ignore any reports that arrive late.
void RetrievalProgress::End() {
  running_ = false;
  status_.SetProgressLine(QString());
}

// For example, 2,000,000 bytes after 4000 ms gives 500,000 B/s. Before 500 ms the rate keeps its
// value, which is 0 after Begin.
void RetrievalProgress::Advanced(qint64 done, qint64 total) {
  if (!running_) return;
  figures_.done = done;
  figures_.total = total;
  const qint64 elapsed = clock_.elapsed();
  if (elapsed >= kSteadyAfterMs)
    figures_.bytes_per_second = double(done) * 1000.0 / double(elapsed);
  status_.SetProgressLine(RetrievalProgressText(figures_));
}

}  // namespace kelvane
