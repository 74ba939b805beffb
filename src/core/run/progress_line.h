#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

// The one-line progress of a text terminal. Every line fits in `width - 1`
// columns: writing the last column makes some terminals wrap, and a wrapped
// line can no longer be redrawn in place.

// "512 B", "1.50 KiB", "20.0 MiB", "1.00 GiB": three figures at most.
QString ByteCountText(qint64 bytes);

// How far one transfer has come.
struct TransferFigures {
  qint64 done = 0;
  qint64 total = 0;             // 0 when the size was not announced
  double bytes_per_second = 0;  // 0 while not yet known
  QString name;                 // the item being transferred
};

// "name [#####-----]  50%  1.00 MiB / 2.00 MiB  512 KiB/s"; without a total,
// no bar and no percentage. Room goes first to the figures, then to the
// first columns of the name, then to the bar; a name cut to fit keeps its end
// ("...ong-name.zip").
QString TransferProgressLine(const TransferFigures& figures, int width);

// "Directories: 12 done, 34 left  /pub/current", the directory cut at its start.
QString CrawlProgressLine(int done, int left, const QString& directory, int width);

// `text` cut to fit, keeping its end behind "...".
QString FitKeepingEnd(const QString& text, int columns);

}  // namespace kelvane
