/*
 * Builds the one-line progress texts of a terminal. TransferProgressLine first lays out the
 * figures as a tail of fixed-width fields, then splits what room is left between the name and the
 * bar. It uses ByteCountText for sizes, Bar for the bar and FitKeepingEnd to cut the name.
 * CrawlProgressLine puts the directory counts first and cuts the directory into whatever room
 * remains.
 */
#include "core/run/progress_line.h"

#include <QStringList>
#include <algorithm>

namespace kelvane {
namespace {

constexpr int kBarMostColumns = 30;
constexpr int kBarLeastColumns = 5;
constexpr int kNameFirstColumns = 16;  // of the name, kept before the bar gets room
constexpr int kCountColumns = 8;       // "1023 KiB"
constexpr int kRateColumns = 10;       // "1023 KiB/s"

// The result is columns + 3 wide, and it is called only with total above 0. For example, done 512
// of 1024 in 10 columns fills 5, giving " [#####-----]", and done past total clamps to a full bar.
QString Bar(qint64 done, qint64 total, int columns) {
  // In floating point: a server's figures may be near the ends of qint64.
  const qint64 filled =
      qint64(std::clamp(double(done) * columns / double(total), 0.0, double(columns)));
  return QStringLiteral(" [") + QString(filled, u'#') + QString(columns - filled, u'-') +
         QChar(u']');
}

}  // namespace

QString ByteCountText(qint64 bytes) {
  // Negative counts show as "0 B".
  if (bytes < 1024) return QString::number(qMax<qint64>(bytes, 0)) + QStringLiteral(" B");
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
  double value = double(bytes) / 1024.0;
  int unit = 0;
  while (value >= 1024.0 && unit < 5) {
    value /= 1024.0;
    ++unit;
  }
  // The decimals keep three figures: 1536 gives 1.5, shown as "1.50 KiB"; 20971520 gives "20.0
  // MiB".
  const int decimals = value < 10.0 ? 2 : value < 100.0 ? 1 : 0;
  return QString::number(value, 'f', decimals) + u' ' + QLatin1String(kUnits[unit]);
}

QString FitKeepingEnd(const QString& text, int columns) {
  if (columns <= 0) return QString();
  if (text.size() <= columns) return text;
  // With 3 columns or fewer there is no room for "...", so only the last characters are kept.
  // "archive.zip" in 8 columns becomes "...e.zip".
  QString end = columns <= 3 ? text.right(columns) : text.right(columns - 3);
  // Dropping the orphaned half leaves the text one column shorter than asked.
  if (!end.isEmpty() && end.front().isLowSurrogate()) end.remove(0, 1);  // half a character
  return columns <= 3 ? end : QStringLiteral("...") + end;
}

QString TransferProgressLine(const TransferFigures& figures, int width) {
  const int usable = width - 1;
  if (usable <= 0) return QString();
  const bool known = figures.total > 0;
  // Figures keep their columns from one drawing to the next, so the bar and
  // the name do not jump when a count gets longer or the rate first shows.
  QStringList parts;
  if (known) {
    // The percentage is capped at 100 when done reaches or passes total, and is right-aligned in 3
    // columns, as in " 50%".
    const qint64 percent =
        figures.done >= figures.total
            ? 100
            : qint64(std::max(0.0, double(figures.done) * 100 / double(figures.total)));
    parts << QStringLiteral("%1%").arg(percent, 3);
    parts << QStringLiteral("%1 / %2").arg(ByteCountText(figures.done), kCountColumns)
                 .arg(ByteCountText(figures.total), kCountColumns);
  } else {
    parts << QStringLiteral("%1").arg(ByteCountText(figures.done), kCountColumns);
  }
  const QString rate =
      figures.bytes_per_second > 0
          ? ByteCountText(qint64(std::min(figures.bytes_per_second, 9e18))) + QStringLiteral("/s")
          : QString();
  // The rate is padded to its full width even while empty, so the fields before it keep their
  // place.
  parts << QStringLiteral("%1").arg(rate, kRateColumns);
  const QString tail = QStringLiteral("  ") + parts.join(QStringLiteral("  "));
  // If the figures alone don't fit, the name and the bar are dropped and the figures are cut from
  // the right.
  if (tail.size() >= usable) return parts.join(QStringLiteral("  ")).trimmed().left(usable);

  const int room = usable - int(tail.size());
  int bar_columns = 0;
  if (known) {
    const int name_first = int(qMin<qsizetype>(figures.name.size(), kNameFirstColumns));
    // For example, usable 79 with a tail of 40 leaves room 39; the name "file.zip" keeps 8
    // columns, so the bar gets min(30, 28) = 28 and the name 39 - 31 = 8. A bar under 5 columns is
    // dropped and its room goes to the name.
    bar_columns = qMin(kBarMostColumns, room - name_first - 3);
    if (bar_columns < kBarLeastColumns) bar_columns = 0;
  }
  const int name_columns = room - (bar_columns > 0 ? bar_columns + 3 : 0);
  QString line = FitKeepingEnd(figures.name, name_columns);
  if (bar_columns > 0) line += Bar(figures.done, figures.total, bar_columns);
  line += tail;
  while (line.endsWith(u' ')) line.chop(1);
  return line;
}

QString CrawlProgressLine(int done, int left, const QString& directory, int width) {
  const int usable = width - 1;
  if (usable <= 0) return QString();
  const QString counts = QStringLiteral("Directories: %1 done, %2 left").arg(done).arg(left);
  if (counts.size() >= usable || directory.isEmpty()) return counts.left(usable);
  // The 2 columns are for the spaces between the counts and the directory.
  const int room = usable - int(counts.size()) - 2;
  if (room <= 0) return counts;
  return counts + QStringLiteral("  ") + FitKeepingEnd(directory, room);
}

}  // namespace kelvane
