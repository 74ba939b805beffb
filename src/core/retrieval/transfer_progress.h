#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

class StatusModel;

// Shows how far a transfer has come: the progress bar and "(%N)" in the second
// panel. Sizes beyond the bar's int range are scaled down together. A transfer
// whose size is not announced (total 0) moves nothing.
// Returns the percentage shown, -1 when nothing was shown.
int ShowTransferProgress(StatusModel& status, qint64 transferred, qint64 total);

// "(%N)".
QString PercentText(int percent);

}  // namespace kelvane
