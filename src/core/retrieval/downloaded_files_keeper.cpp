/*
 * Keeps the downloaded-files list as a compact JSON array of name/path objects. Any insert, remove
 * or reset of the model restarts a one-second single-shot timer, so a burst of changes ends in a
 * single Save; the destructor saves if a save is still pending. Load appends the stored rows with
 * loading_ set, so its own inserts schedule no save. Save writes through QSaveFile, so a failed
 * write leaves the old file in place.
 */
#include "core/retrieval/downloaded_files_keeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "core/lists/downloaded_file.h"
#include "core/lists/row_list.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/status_model.h"

namespace kelvane {
namespace {

// A kept list is a thousand names and paths; a file far beyond that is not ours.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;
// A batch ends many files a second: the list is written once they pause.
constexpr int kSaveDelayMs = 1000;

const QString kName = QStringLiteral("name");
const QString kPath = QStringLiteral("path");

}  // namespace

DownloadedFilesKeeper::DownloadedFilesKeeper(RowList& files, StatusModel& status,
                                             const QString& path, QObject* parent)
    : QObject(parent), files_(files), status_(status), path_(path) {
  save_later_.setSingleShot(true);
  save_later_.setInterval(kSaveDelayMs);
  connect(&save_later_, &QTimer::timeout, this, [this] { Save(); });
  connect(&files_, &QAbstractItemModel::rowsInserted, this, &DownloadedFilesKeeper::Changed);
  connect(&files_, &QAbstractItemModel::rowsRemoved, this, &DownloadedFilesKeeper::Changed);
  connect(&files_, &QAbstractItemModel::modelReset, this, &DownloadedFilesKeeper::Changed);
}

DownloadedFilesKeeper::~DownloadedFilesKeeper() {
  if (save_later_.isActive()) Save();
}

void DownloadedFilesKeeper::Changed() {
  if (!loading_) save_later_.start();
}

int DownloadedFilesKeeper::Load() {
  QFile file(path_);
  // An oversized, missing or unreadable file yields 0 and leaves the list untouched. Text that is
  // not a JSON array reads as an empty array, which also adds nothing.
  if (file.size() > kLargestFile || !file.open(QIODevice::ReadOnly)) return 0;
  const QJsonArray rows = QJsonDocument::fromJson(file.read(kLargestFile)).array();
  loading_ = true;
  const int before = files_.Count();
  for (const QJsonValue& value : rows) {
    const QJsonObject row = value.toObject();
    const QString name = row.value(kName).toString();
    const QString path = row.value(kPath).toString();
    // Entries that are not objects, or that lack either field, are skipped.
    if (name.isEmpty() || path.isEmpty()) continue;
    AddDownloadedFile(files_, DownloadedFile{name, path});
  }
  loading_ = false;
  status_.SetHeaderText(StatusModel::Header::Files, FilesDownloadedHeader(files_.Count()));
  // Returns how much the list grew, so skipped entries are not counted.
  return files_.Count() - before;
}

bool DownloadedFilesKeeper::Save() {
  // Stops a pending timer, so a direct call is not followed by a second write.
  save_later_.stop();
  QJsonArray rows;
  // Only the last kKeptRows rows are written: with 1500 rows, rows 500 to 1499 go out.
  for (int row = qMax(0, files_.Count() - kKeptRows); row < files_.Count(); ++row) {
    const DownloadedFile kept = DownloadedFileAt(files_, row);
    rows.append(QJsonObject{{kName, kept.name}, {kPath, kept.path}});
  }
  // The folder is created first, so the open succeeds even when it does not exist yet.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
  return file.commit();
}

}  // namespace kelvane
