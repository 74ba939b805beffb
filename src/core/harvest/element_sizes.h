#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace kelvane {

class CommandState;
class HttpClient;
class SBList;
class SettingsStore;
class StatusModel;
struct HttpData;
struct RunState;

// The text appended to a row for a size of `bytes`: " (12k)", or for 512
// bytes and fewer " (300 Kbytes)" (the byte count itself). Kilobytes are
// rounded to the nearest whole number, halves to the even neighbour.
QString SizeAnnotation(qint64 bytes);

// The running total of the size check: "26.3k total", "3k total" (kilobytes
// to one decimal place, halves to the even neighbour, no trailing zero).
QString SizeTotalText(qint64 bytes);

// The size check: asks the server of every listed element for its size, one
// request at a time, and appends the answer to the row.
class ElementSizes : public QObject {
  Q_OBJECT

 public:
  ElementSizes(RunState& run, CommandState& buttons, StatusModel& status, SBList& rows,
               HttpClient& http, QObject* parent = nullptr);

  void GetSizes();

  // What the connect step calls once a connect has ended: the check, when the
  // page sizes are to be shown (setting ShowSize) and no stop was asked for.
  std::function<void()> AfterConnectHook(const SettingsStore& settings);

  // State of the current request; shown for tests and diagnostics.
  qint64 SizeBytes() const { return size_bytes_; }
  bool SizeProbeOn() const { return size_probe_on_; }

 private:
  void OnData(const HttpData& data);
  void OnStateChanged();
  // Asks for the size of row `row`; false when a stop ended the wait.
  bool CheckRow(int row, qint64* total);
  void Finish();

  RunState& run_;
  CommandState& buttons_;
  StatusModel& status_;
  SBList& rows_;
  HttpClient& http_;
  qint64 size_bytes_ = 0;
  bool size_request_done_ = false;
  bool size_probe_on_ = false;
};

}  // namespace kelvane
