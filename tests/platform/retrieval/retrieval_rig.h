#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/net/ftp_session_pool.h"
#include "core/retrieval/ftp_retrieval.h"
#include "core/retrieval/http_retrieval.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/shell/command_state.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"
#include "core/shell/workspace.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_transfer_control.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"

namespace kelvane::testing {

// The retrieval as the program builds it, with the real transfer control and
// FTP engine, storing into a fresh destination directory. RetrieveAtOnce and
// RetrieveSelected with connections set take several items at once.
struct RetrievalRig {
  RetrievalRig() {
    run.settings.destination = dest.path() + u'/';
    run.settings.email = QStringLiteral("me@example.com");
    // A transfer that hangs ends the test instead of the run.
    QTimer::singleShot(30000, &transfer, [this] { run.operations.RequestStop(); });
  }

  QStringList StoredNames() const {
    return QDir(dest.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                       QDir::Name);
  }
  QByteArray Stored(const QString& name) const {
    QFile file(run.settings.destination + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QStringList ListedFiles() const {
    QStringList rows;
    for (int i = 0; i < workspace.files_list.Count(); ++i) rows << workspace.files_list.Text(i);
    return rows;
  }
  // What the stop command does to the run, without cancelling anything: the
  // retrieval must end the transfer itself.
  void Stop() {
    status.SetStatus(1, QStringLiteral("Cancelled"));
    run.operations.RequestStop();
  }

  QTemporaryDir dest;
  RunState run;
  StatusModel status;
  CommandState buttons;
  ScriptedPrompter prompter;
  MemorySettingsStore store;
  Workspace workspace;
  NetworkTransferControl transfer;
  FtpEngine retrieval_client;
  HttpRetrieval http{run, status, transfer};
  FtpRetrieval ftp{run, status, retrieval_client, workspace.ftp_credentials};
  PreviewState preview{run, store};
  FtpSessionPool ftp_sessions{[] { return std::make_unique<FtpEngine>(); }};
  ParallelRetrieval parallel{{run, status, workspace.ftp_credentials, ftp_sessions,
                              [] { return std::make_unique<NetworkTransferControl>(); }}};
  int connections = 1;
  RetrievalOutcome last;  // of the last RetrieveItem
  RetrievalQueue queue{{run, status, buttons, prompter, workspace, http, ftp, preview, &parallel,
                        [this] { return connections; }}};
};

}  // namespace kelvane::testing
