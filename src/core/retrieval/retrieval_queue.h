#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/retrieval/local_retrieval.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/retrieval_progress.h"

namespace kelvane {

struct RunState;
struct Workspace;
class CommandState;
class FtpRetrieval;
class HttpRetrieval;
class PreviewState;
class Prompter;
class StatusModel;

// Turns the user's choice of elements into retrievals: the selected rows top
// to bottom, one address, or an address typed by hand. Each retrieved file is
// previewed and listed among the downloaded files.
class RetrievalQueue : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    RunState& run;
    StatusModel& status;
    CommandState& buttons;
    Prompter& prompter;
    Workspace& workspace;
    HttpRetrieval& http;
    FtpRetrieval& ftp;
    PreviewState& preview;
    // Several items at once; without it, or with one connection, one at a time.
    ParallelRetrieval* parallel = nullptr;
    // How many items at once (the setting "Connections per server").
    std::function<int()> connections = nullptr;
  };

  explicit RetrievalQueue(const Parts& parts, QObject* parent = nullptr);

  // Every selected row of the elements list, top to bottom; a failure goes on
  // with the next row, a stop ends the batch with the later rows still selected.
  // Failed rows stay selected; a batch of several ends with "N retrieved, M
  // failed" and the last failure's reason. With more than one connection the
  // rows go several at once (RetrieveAtOnce).
  void RetrieveSelected();
  // One row text or address; a size annotation is cut off `text`.
  RetrievalOutcome RetrieveItem(QString& text);
  // Asks for an address and retrieves it.
  void RetrieveManually();
  // Retrieves `addresses` with up to `connections` at once; each stored file
  // is previewed and listed as it ends, and `each` hears of every item in the
  // order they end. A batch of several ends with "N retrieved, M failed".
  void RetrieveAtOnce(const QStringList& addresses, int connections,
                      const ParallelRetrieval::Finished& each);

  bool ElementsListEnabled() const { return elements_enabled_; }
  bool AddressBoxEnabled() const { return address_enabled_; }

 signals:
  void ElementsListEnabledChanged(bool enabled);
  void AddressBoxEnabledChanged(bool enabled);

 private:
  enum class Scheme { Http, Ftp, Local, None };
  static Scheme Recognise(const QString& text);
  static void CutSizeAnnotation(QString& text);
  static QString BatchSummary(int retrieved, int failed, const QString& last_failure);
  void ShowBatchSummary(int retrieved, int failed, const QString& last_failure);
  void SetElementsEnabled(bool enabled);
  void SetAddressEnabled(bool enabled);
  void RetrieveSelectedAtOnce(int connections);
  RetrievalOutcome RetrieveOneOfBatch(const QString& address);
  void ListRetrieved(const QString& name);
  void UpdateFilesHeader();

  Parts parts_;
  LocalRetrieval local_;
  RetrievalProgress progress_;
  int batch_index_ = 0;  // the row's place in a batch, 1-based; 0 outside one
  int batch_count_ = 0;
  bool elements_enabled_ = true;
  bool address_enabled_ = true;
};

}  // namespace kelvane
