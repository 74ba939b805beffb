#pragma once

#include <QString>

namespace kelvane {

// How an operation ended.
enum class Outcome { Done, Failed, Stopped };

// What an operation (a connect, a scan, a crawl, a retrieval, a batch, a size
// check, a save) returns: how it ended, why when it failed, and the item it
// concerns. The status texts are made from it; nothing reads them back.
struct OperationResult {
  Outcome outcome = Outcome::Done;
  QString reason;  // why it failed, as a person can act on it
  QString item;    // the address or file it concerns

  static OperationResult Done(const QString& item = QString()) {
    return {Outcome::Done, QString(), item};
  }
  static OperationResult Failure(const QString& item, const QString& reason) {
    return {Outcome::Failed, reason, item};
  }
  static OperationResult Stopped(const QString& item = QString()) {
    return {Outcome::Stopped, QString(), item};
  }

  bool IsDone() const { return outcome == Outcome::Done; }
  bool IsFailed() const { return outcome == Outcome::Failed; }
  bool IsStopped() const { return outcome == Outcome::Stopped; }
};

}  // namespace kelvane
