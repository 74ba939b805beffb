#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace kelvane {

class RowList;
class StatusModel;

// The progress of the running operation on one line of standard error,
// redrawn in place, when standard error is a terminal: the status line, or a
// transfer's bar, or a crawl's directory counts. Redrawn a few times a second
// at most, and fitted to the terminal's width.
class CliProgress : public QObject {
 public:
  // Draws nothing unless `enabled` and standard error is a terminal.
  CliProgress(StatusModel& status, bool enabled);
  ~CliProgress() override;

  bool Active() const { return active_; }

  // The status line alone (connecting, logging in, the size check, ...).
  void ShowStatus();
  // Bytes given to TransferProgress belong to the item called `name`.
  void BeginTransfer(const QString& name);
  void TransferProgress(qint64 done, qint64 total);
  // A crawl: `done` holds the directories listed, `left` those still to list,
  // the first of them being listed now.
  void BeginCrawl(const RowList& done, const RowList& left);

  // Clears the progress line before other output.
  void ClearLine();

 private:
  enum class Mode { kStatus, kTransfer, kCrawl };

  void Begin(Mode mode);
  // Draws now, or when the interval since the last drawing has passed;
  // `at_once` also draws now when the line first turns to figures.
  void RequestRedraw(bool at_once = false);
  void Draw();
  QString Line(int width) const;
  QString StatusLine() const;

  StatusModel& status_;
  bool active_ = false;
  bool shown_ = false;
  Mode mode_ = Mode::kStatus;
  QString name_;
  qint64 done_ = -1;  // -1: no bytes yet
  qint64 total_ = 0;
  QElapsedTimer since_begin_;
  QElapsedTimer since_draw_;
  QTimer pending_;
  const RowList* dirs_done_ = nullptr;
  const RowList* dirs_left_ = nullptr;
};

// Columns of the terminal on standard error; 80 when it does not say.
int TerminalColumns();

}  // namespace kelvane
