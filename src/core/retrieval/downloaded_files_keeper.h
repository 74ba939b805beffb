#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace kelvane {

class RowList;
class StatusModel;

// Keeps the downloaded files' rows across runs: Load() puts back the rows an
// earlier run left in `path`, and every change of the list is written there
// soon after (and at the latest when the keeper goes), the last kKeptRows rows
// only. A file that cannot be read leaves the list as it is.
class DownloadedFilesKeeper : public QObject {
  Q_OBJECT

 public:
  static constexpr int kKeptRows = 1000;

  DownloadedFilesKeeper(RowList& files, StatusModel& status, const QString& path,
                        QObject* parent = nullptr);
  ~DownloadedFilesKeeper() override;

  // Appends the kept rows to the list; the number of rows put back.
  int Load();
  // Writes the rows now; false, with nothing replaced, when the file cannot be written.
  bool Save();

 private:
  void Changed();

  RowList& files_;
  StatusModel& status_;
  QString path_;
  QTimer save_later_;
  bool loading_ = false;
};

}  // namespace kelvane
