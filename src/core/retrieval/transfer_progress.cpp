/*
 * Passes a transfer's byte counts to the status model, then, when the size is known, sets the
 * progress bar and the rounded percentage in status panel 2.
 */
#include "core/retrieval/transfer_progress.h"

#include <climits>
#include <cmath>

#include "core/run/status_model.h"

namespace kelvane {

int ShowTransferProgress(StatusModel& status, qint64 transferred, qint64 total) {
  status.ReportTransfer(transferred, total);
  if (total <= 0) return -1;
  qint64 value = transferred;
  qint64 maximum = total;
  // Halves both until the maximum fits an int, keeping their ratio: 5,000,000,000 becomes
  // 1,250,000,000 after two shifts.
  while (maximum > INT_MAX) {
    maximum >>= 1;
    value >>= 1;
  }
  status.SetProgressMaximum(int(maximum));
  status.SetProgress(int(qBound<qint64>(0, value, maximum)));
  const double exact = double(transferred) * 100.0 / double(total);
  const int percent = int(qBound(0.0, std::nearbyint(exact), 255.0));  // halves to even
  status.SetStatus(2, PercentText(percent));
  return percent;
}

QString PercentText(int percent) {
  return QStringLiteral("(%") + QString::number(percent) + QChar(u')');
}

}  // namespace kelvane
