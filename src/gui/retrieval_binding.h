#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/net/ftp_session_pool.h"
#include "core/retrieval/downloaded_files.h"
#include "core/retrieval/ftp_retrieval.h"
#include "core/retrieval/http_retrieval.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "gui/frm_max_prev.h"

namespace kelvane {

class FrmMain;
class FtpClient;
class ImageView;
class ShellController;
class TransferControl;
struct Workspace;

// The retrieval in the main window: the Retrieve commands, the elements and
// address enabled states during a batch, the downloaded-files list, the
// thumbnail and the large preview window.
class RetrievalBinding : public QObject {
  Q_OBJECT

 public:
  // `retrieval_client` is the FTP client of the retrieval alone (the crawl has its own).
  RetrievalBinding(FrmMain& window, ShellController& shell, Workspace& workspace,
                   TransferControl& transfer, FtpClient& retrieval_client);

  // Retrieval of one row, for the elements list's double-click.
  std::function<void(QString&)> RetrieveItem();

  RetrievalQueue& Queue() { return queue_; }
  PreviewState& Preview() { return preview_; }
  FtpRetrieval& Ftp() { return ftp_; }
  // The FTP sessions of the retrieval, which the size check shares.
  FtpSessionPool& FtpSessions() { return ftp_sessions_; }
  ImageView* Thumbnail() const { return thumbnail_; }
  FrmMaxPrev* LargeWindow() const { return large_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindCommands();
  void BindLists();
  void BindThumbnail();
  void ShowThumbnail();
  void ShowLarge();

  FrmMain& window_;
  ShellController& shell_;
  Workspace& workspace_;
  HttpRetrieval http_;
  FtpRetrieval ftp_;
  PreviewState preview_;
  FtpSessionPool ftp_sessions_;
  ParallelRetrieval parallel_;
  RetrievalQueue queue_;
  DownloadedFiles files_;
  ImageView* thumbnail_ = nullptr;
  QPointer<FrmMaxPrev> large_;
  bool preview_on_seen_ = true;
};

}  // namespace kelvane
