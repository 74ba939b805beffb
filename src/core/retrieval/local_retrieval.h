#pragma once

#include <QString>

namespace kelvane {

struct RunState;
class StatusModel;

// Retrieves a "file:///" row: copies the file into the destination directory
// as a download would store it, under a name that never overwrites.
class LocalRetrieval {
 public:
  LocalRetrieval(RunState& run, StatusModel& status);

  // True when the file was not copied, with the reason in the status line;
  // the name used is left in `retrieved_name`.
  bool RetrieveLocal(const QString& address, QString* retrieved_name);
  // The status line's text for the last failure, and its reason alone.
  const QString& LastFailureText() const { return failure_text_; }
  const QString& FailureReason() const { return failure_reason_; }

 private:
  // Empty on success, otherwise the reason.
  QString Copy(const QString& source_path, const QString& target_path);

  RunState& run_;
  StatusModel& status_;
  QString failure_text_;
  QString failure_reason_;
};

}  // namespace kelvane
