#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvane {

// The state that the whole run shares. One instance is owned by the program's
// top-level object and handed to every component by reference.
struct RunState {
  bool StopRequested = false;
  int TransferFailed = 0;  // 0: nothing failed; else -1 or a client's error number
  qint32 WaitSeconds = 0;
  QString CurrentAddress;
  QString PageSource;
  quint8 ViewMode = 3;
  bool KeepSplitter = false;
  bool FtpTransferActive = false;
  QString DestDir;  // ends with "/"
  QString ProxyHost;
  qint32 ProxyPort = 1080;
  qint32 PageLimitMiB = 64;  // the largest page source read and scanned
  QString Email;
  QString RetrievedName;
  bool PreviewOn = true;
  bool LargePreviewOpen = false;
  bool FindAll = false;
};

}  // namespace kelvane
