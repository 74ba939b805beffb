#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "core/harvest/current_page.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/http_logins.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_transfer_control.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"
#include "support/staged_names.h"
#include "support/wait_for.h"

namespace kelvane::testing {

// How one item of a batch ended, as the queue reported it.
struct EndedItem {
  int index = 0;
  QString address;
  Outcome outcome = Outcome::Failed;
  QString name;    // the stored file's name, when done
  QString reason;  // the status line's failure text
  QString cause;   // why alone
};

// The retrieval as the program builds it, with the real transfer controls and
// FTP sessions, storing into a fresh destination directory. `connections`
// says how many items go at once (1: one at a time).
struct RetrievalRig {
  RetrievalRig() {
    user_settings.destination = dest.path() + u'/';
    user_settings.email = QStringLiteral("me@example.com");
    QObject::connect(&queue, &RetrievalQueue::ItemEnded,
                     [this](int index, const QString& address, const OperationResult& result) {
                       EndedItem item{index, address, result.outcome};
                       if (result.IsDone()) item.name = result.item;
                       if (result.IsFailed()) {
                         item.reason = RetrievalFailureText(address, result.reason);
                         item.cause = result.reason;
                       }
                       ended << item;
                     });
    QObject::connect(&batch, &ParallelRetrieval::ItemStarted,
                     [this](int, const QString& name) { started << name; });
    QObject::connect(&queue, &RetrievalQueue::Finished,
                     [this](const OperationResult& result) { batch_results << result; });
    // Logins are asked in the scripted password box, as the window asks them.
    logins.SetAsker([this](const LoginQuestion& question, QString* why_not) {
      return prompter.AskLogin(question, why_not);
    });
    // A transfer that hangs ends the test instead of the run.
    QTimer::singleShot(30000, &status, [this] { operations.RequestStop(); });
  }

  // Waits for the batch that runs to end.
  void WaitForBatch() {
    WaitFor([this] { return !queue.Running(); }, QStringLiteral("the retrieval batch to end"),
            40000);
  }
  // Retrieves `addresses` with `at_once` connections and waits for the end;
  // each item's report in the order they ended.
  QList<EndedItem> RetrieveAll(const QStringList& addresses, int at_once) {
    connections = at_once;
    ended.clear();
    QList<RetrievalItem> items;
    for (const QString& address : addresses) items << RetrievalItem{address};
    if (!queue.Retrieve(items)) return {};
    WaitForBatch();
    return ended;
  }
  // One address alone, as a manual retrieval or a double-click takes it.
  EndedItem RetrieveOne(const QString& address) {
    const QList<EndedItem> items = RetrieveAll({address}, connections);
    return items.isEmpty() ? EndedItem{0, address, Outcome::Stopped} : items.last();
  }
  // The row `row` alone, as a double-click takes it, waiting for the end.
  EndedItem RetrieveRow(int row) {
    ended.clear();
    if (queue.RetrieveRow(row)) WaitForBatch();
    return ended.isEmpty() ? EndedItem{0, QString(), Outcome::Stopped} : ended.last();
  }
  // The selected rows, waiting for the end.
  void RetrieveSelected() {
    ended.clear();
    if (queue.RetrieveSelected()) WaitForBatch();
  }

  QStringList StoredNames() const {
    return QDir(dest.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                       QDir::Name);
  }
  QByteArray Stored(const QString& name) const {
    QFile file(user_settings.destination + name);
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
    operations.RequestStop();
  }
  // Retrieves `address` alone and stops as soon as bytes of it arrive: nothing
  // stays under a final name, and the staged `name.part` stays with its
  // record. The staged file's size.
  qint64 RetrieveAndStop(const QString& address, const QString& name) {
    QMetaObject::Connection stop = QObject::connect(
        &status, &StatusModel::TransferAdvanced, [this](qint64 done, qint64) {
          if (done > 0 && !operations.StopRequested()) Stop();
        });
    const EndedItem stopped = RetrieveOne(address);
    QObject::disconnect(stop);
    EXPECT_EQ(stopped.outcome, Outcome::Stopped);
    EXPECT_TRUE(FinalNames(dest.path()).isEmpty());
    EXPECT_TRUE(QFile::exists(user_settings.destination + name + ".part.meta"));
    return QFileInfo(user_settings.destination + name + ".part").size();
  }
  // Stops the run as soon as bytes of the item stored as `name` arrive.
  void StopDuring(const QString& name) {
    QObject::connect(&status, &StatusModel::TransferAdvanced, [this, name](qint64 done, qint64) {
      if (done > 0 && !started.isEmpty() && started.last() == name &&
          !operations.StopRequested())
        Stop();
    });
  }

  QTemporaryDir dest;
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  StatusModel status;
  CommandState buttons;
  ScriptedPrompter prompter;
  MemorySettingsStore store;
  Workspace workspace;
  PreviewState preview{user_settings, store};
  FtpEngine* last_ftp_client = nullptr;  // of the last FTP session opened
  const TlsTrust* trust = nullptr;  // for every FTP session and transfer made from now on
  FtpSessionPool ftp_sessions{[this] {
    auto client = std::make_unique<FtpEngine>();
    client->SetTrust(trust);
    last_ftp_client = client.get();
    return client;
  }};
  QList<QSslCertificate> extra_ca;  // trusted by every transfer made from now on
  HttpLogins logins;
  ParallelRetrieval batch{{operations, user_settings, status, workspace.ftp_credentials,
                           ftp_sessions, [this] {
                             auto transfer = std::make_unique<NetworkTransferControl>();
                             transfer->SetExtraCaCertificates(extra_ca);
                             transfer->SetLogins(&logins);
                             transfer->SetTrust(trust);
                             return transfer;
                           }}};
  int connections = 1;
  QList<EndedItem> ended;        // of the last batch
  QStringList started;           // names of the items begun, in order
  QList<OperationResult> batch_results;
  EndedItem last;                // of the last RetrieveOne
  QHash<QString, ListedFile> listed;  // what a crawl's listing told, by address
  RetrievalQueue queue{{user_settings, status, buttons, prompter, workspace, preview, batch,
                        [this] { return connections; },
                        [this](const QString& address) { return listed.value(address); }}};
};

}  // namespace kelvane::testing
