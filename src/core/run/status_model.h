#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

namespace kelvane {

// What the status bar, the progress bar and the three headers show. Operations
// set texts here; the window only displays them.
class StatusModel : public QObject {
  Q_OBJECT

 public:
  enum class Header { Search, Elements, Files };  // search_header, elements_header, files_header

  explicit StatusModel(QObject* parent = nullptr);

  // How every status text and progress line is kept and shown: the shell
  // makes outside input in them safe to show. Without one, as given.
  using ShownText = std::function<QString(const QString&)>;
  void SetShownText(ShownText shown_text) { shown_text_ = std::move(shown_text); }

  // Panel 1 is the main status line, panel 2 the detail of the running operation.
  QString Status(int panel) const;
  void SetStatus(int panel, const QString& text);
  // Why something failed, on the main status line: it stays there for the
  // user to read until another status replaces it, never covered by a "Done"
  // that only acknowledges a click.
  void SetFailure(const QString& text);
  bool FailureShown() const { return failure_shown_; }

  QString HeaderText(Header header) const;
  void SetHeaderText(Header header, const QString& text);

  int ProgressValue() const { return progress_value_; }
  int ProgressMaximum() const { return progress_maximum_; }
  bool ProgressVisible() const { return progress_visible_; }
  void SetProgress(int value);
  void SetProgressMaximum(int maximum);
  void SetProgressVisible(bool visible);

  // One retrieval's progress in words: name, bytes, rate, time left, place in
  // the batch. Empty when no retrieval runs.
  QString ProgressLine() const { return progress_line_; }
  void SetProgressLine(const QString& line);
  // Whether the progress line takes its place in the window: while a line is set.
  bool ProgressLineShown() const { return progress_line_shown_; }
  // A transfer reports how far it has come (total 0: not announced).
  void ReportTransfer(qint64 done, qint64 total) { emit TransferAdvanced(done, total); }

 signals:
  void StatusChanged(int panel, const QString& text);
  void HeaderChanged(kelvane::StatusModel::Header header, const QString& text);
  void ProgressChanged();
  void ProgressLineChanged(const QString& line);
  void ProgressLineShownChanged(bool shown);
  void TransferAdvanced(qint64 done, qint64 total);

 private:
  ShownText shown_text_;
  std::array<QString, 2> panels_;
  bool failure_shown_ = false;
  std::array<QString, 3> headers_;
  int progress_value_ = 0;
  int progress_maximum_ = 100;
  bool progress_visible_ = true;
  QString progress_line_;
  bool progress_line_shown_ = false;
};

}  // namespace kelvane
