#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/run/operation.h"

namespace kelvane {

class PageEmails;

// The e-mail addresses of a page handed one by one to a taker, in slices on
// the event loop, so that a long page keeps the window live and Stop is heard.
// Skipped links are not handed over. Ends with the taker's first failure.
class EmailWalk : public Operation {
  Q_OBJECT

 public:
  // Takes one address; a non-empty answer is why it failed, and ends the walk.
  using Taker = std::function<QString(const QString& address)>;

  explicit EmailWalk(Operations& operations, QObject* parent = nullptr);
  ~EmailWalk() override;

  // The page as it is when the walk starts: a later connect does not change it.
  void SetSource(const QString& source) { source_ = source; }
  void SetTaker(Taker taker) { taker_ = std::move(taker); }
  // The item that a failure names (the file written, say).
  void SetItem(const QString& item) { item_ = item; }

  static constexpr int kSliceMilliseconds = 1;

 protected:
  void Begin() override;
  void Halt() override;

 private:
  void Slice();
  void End(const OperationResult& result);

  QString source_;
  QString item_;
  Taker taker_;
  std::unique_ptr<PageEmails> emails_;
  QTimer slice_timer_;
};

}  // namespace kelvane
