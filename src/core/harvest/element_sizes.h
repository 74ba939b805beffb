#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/lists/size_texts.h"
#include "core/run/busy_pointer.h"
#include "core/run/command_state.h"
#include "core/run/operation.h"

namespace kelvane {

class CommandState;
class FtpCredentials;
class FtpSessionPool;
class FtpSizeRequest;
class HttpClient;
class RowList;
class SizeRequest;
class StatusModel;
struct UserSettings;

// The size check: asks the server of every listed element for its size and
// keeps the answer with the row. Several requests may be open at once (see
// SetConnections); the rows are still taken top to bottom, each selected in
// turn as its answer is shown, so the list and the running total change in
// the same order as with one request at a time. A size that can't be had
// leaves the row without one and is counted, with its reason. Start returns
// at once; Finished follows when every row is answered or the check stopped.
class ElementSizes : public Operation {
  Q_OBJECT

 public:
  using HttpClientMaker = std::function<std::unique_ptr<HttpClient>()>;
  // The size an FTP listing gave for an address, -1 when none.
  using ListedSize = std::function<qint64(const QString& address)>;

  struct UnknownSize {
    QString address;
    QString reason;
  };

  // Where the sizes of ftp:// rows come from: the crawl's listings first; a
  // row they gave no size for is asked with SIZE over the sessions of
  // `sessions`, at most the connections at once per server.
  struct FtpSizes {
    ListedSize listed_size;  // none: every ftp:// row is asked
    FtpSessionPool& sessions;
    FtpCredentials& credentials;
  };

  ElementSizes(Operations& operations, const UserSettings& settings, CommandState& buttons,
               StatusModel& status, RowList& rows, HttpClient& http, FtpSizes ftp,
               QObject* parent = nullptr);
  ~ElementSizes() override;

  // Up to `connections` requests at once: `http` and clients that
  // `make_client` makes. Without it, one request at a time.
  void SetConnections(int connections, HttpClientMaker make_client);
  // As above, with the number asked for at the start of each check: the
  // setting may change between checks.
  void SetConnections(std::function<int()> connections, HttpClientMaker make_client);

  // The rows of the last check whose size could not be had.
  const QList<UnknownSize>& UnknownSizes() const { return unknown_; }
  // The sum of the sizes found, as the running total counts it.
  qint64 Total() const { return total_; }
  // The status line at the end of a check: "Done.", or with `unknown` sizes
  // that could not be had, "Done. 12 sizes unknown".
  static QString DoneText(int unknown);

  bool SizeProbeOn() const { return size_probe_on_; }

 protected:
  void Begin() override;
  void Halt() override;

 private:
  struct Answer {
    bool asked = false;  // false: the row names nothing to ask for
    qint64 bytes = 0;
    QString failure;
  };

  void AddRequest(HttpClient& client);
  // Makes the requests the connections allow, all through the run's proxy.
  void PrepareRequests();
  // Gives `request` the next row that has something to ask, if any.
  void AskNext(SizeRequest& request);
  Answer ListedAnswer(const QString& address) const;
  // Starts SIZE requests for the waiting FTP rows while their servers have
  // sessions to lend.
  void AskFtpSizes();
  void OnFtpSize(FtpSizeRequest* request, qint64 bytes, const QString& failure, bool refused);
  void CancelFtpSizes();
  void OnFinished(SizeRequest& request, int row, qint64 bytes, const QString& failure);
  // Shows the answers that have arrived, in row order.
  void ShowAnswers();
  void ShowAnswer(int row, const Answer& answer);
  void EndCheck();

  const UserSettings& settings_;
  CommandState& buttons_;
  StatusModel& status_;
  RowList& rows_;
  HttpClient& http_;
  int connections_ = 1;  // of the check that runs
  std::function<int()> connections_wanted_ = [] { return 1; };
  HttpClientMaker make_client_;
  FtpSizes ftp_;
  QList<int> ftp_waiting_;  // FTP rows whose size is still to ask, top to bottom
  std::vector<std::unique_ptr<FtpSizeRequest>> ftp_requests_;
  std::vector<std::unique_ptr<HttpClient>> extra_clients_;
  std::vector<std::unique_ptr<SizeRequest>> requests_;

  std::optional<BusyScope> busy_;
  std::optional<BusyPointer> pointer_;
  int count_ = 0;               // rows of the check that runs
  QHash<int, Answer> arrived_;  // answers waiting for the rows above them
  int next_row_ = 0;            // the next row to ask for
  int shown_rows_ = 0;          // rows whose answer is shown
  qint64 total_ = 0;
  QList<UnknownSize> unknown_;
  bool size_probe_on_ = false;
};

}  // namespace kelvane
