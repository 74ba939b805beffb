#pragma once

#include <QString>

#include "core/run/operation.h"
#include "core/run/operation_result.h"

namespace kelvane {

class TransferControl;
struct UserSettings;

// A page's source as far as it arrived, the address that answered (the one
// asked for, unless the server redirected a fetch that succeeded), and how the
// fetch ended.
struct FetchedPage {
  QString source;
  QString final_address;
  OperationResult result;
  bool too_large = false;  // failed because the page passed the run's page limit
};

// Fetches the source of a web page through the transfer control: Start
// returns at once, and Finished follows when the page has arrived, failed or
// was stopped; Page() then holds it. A page larger than the run's page limit
// is a failure and gives nothing: its reading ends as it passes the limit.
class PageFetch : public Operation {
  Q_OBJECT

 public:
  PageFetch(Operations& operations, const UserSettings& settings, TransferControl& transfer,
            QObject* parent = nullptr);

  void SetAddress(const QString& address) { address_ = address; }
  const FetchedPage& Page() const { return page_; }
  FetchedPage TakePage() { return std::move(page_); }

  TransferControl& Transfer() { return transfer_; }

 protected:
  void Begin() override;
  void Halt() override;

 private:
  void OnProgress(qint64 received);
  void OnTextFinished(bool complete);

  const UserSettings& settings_;
  TransferControl& transfer_;
  QString address_;
  FetchedPage page_;
  bool too_large_ = false;
};

// The run's page limit in bytes.
qint64 PageLimitBytes(const UserSettings& settings);

}  // namespace kelvane
