#pragma once

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/browser.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/http_client.h"
#include "core/net/transfer_control.h"
#include "core/setup/setup_state.h"
#include "core/shell/connector.h"
#include "core/shell/shell_controller.h"
#include "support/memory_settings_store.h"
#include "support/qt_gtest_print.h"
#include "support/quiet_shell_parts.h"
#include "support/scripted_prompter.h"

namespace kelvane::testing {

// A browser that completes every navigation from the event loop, unless told
// to hang, and records what it was asked.
class ScriptedBrowser : public Browser {
 public:
  void Navigate(const QString& address) override;
  void GoBack() override { asked << "back"; }
  void GoForward() override { asked << "forward"; }
  void Stop() override;
  bool Busy() const override { return busy; }
  // What a link followed inside the browser looks like to the program.
  void Follow(const QString& address);

  bool hang = false;
  bool busy = false;
  QStringList asked;
};

// Pages by address, served whole from the event loop; a page marked slow
// never arrives, and its fetch ends only with Cancel.
class ScriptedTransfer : public TransferControl {
 public:
  void StartText(const QUrl& url) override;
  QString TakeText() override { return std::exchange(text_, QString()); }
  // Stores nothing: `on_file` hears of each address asked for.
  void StartToFile(const QUrl& url, const QString&) override {
    if (on_file) on_file(url.toString());
    QMetaObject::invokeMethod(this, [this] { emit FileFinished(false); }, Qt::QueuedConnection);
  }
  bool StillExecuting() const override { return executing_; }
  void Cancel() override;
  QString LastError() const override { return last_error_; }
  QUrl FinalUrl() const override { return final_url_; }

  QHash<QString, QString> pages;
  QHash<QString, QString> redirects;  // asked address -> the address that answers
  QStringList failing;
  QStringList slow;
  QStringList opened;
  std::function<void(const QString&)> on_file;
  int cancels = 0;

 private:
  void EndText(bool complete);

  bool executing_ = false;
  int fetch_ = 0;  // counts the fetches: a late end of an earlier one is dropped
  QString last_error_;
  QString text_;
  QUrl final_url_;
};

// An FTP client that reaches no server: it records the hosts it is asked to
// connect to and fails each connection at once.
class ScriptedFtpClient : public FtpClient {
 public:
  int RemotePort() const override { return port_; }
  void SetRemotePort(int port) override { port_ = port; }
  void Connect(const QString& host) override { Connect(host, port_); }
  void Connect(const QString& host, int port) override;
  int State() const override { return kDisconnected; }
  QString StateText() const override { return QStringLiteral("Disconnected"); }
  int ProtocolState() const override { return kBase; }
  QString ProtocolStateText() const override { return QStringLiteral("Base"); }
  bool Busy() const override { return false; }
  void Cancel() override { ++cancels; }
  void EndConnection() override {}
  QString UserName() const override { return {}; }
  void SetUserName(const QString&) override {}
  QString Password() const override { return {}; }
  void SetPassword(const QString&) override {}
  void LogIn(const QString&, const QString&) override {}
  void SetTransferType(int) override {}
  void GetFile(const QString&, const QString&) override {}
  void ListDirectory(const QString&) override {}
  void ListMachineDirectory() override {}
  void ChangeDirectory(const QString&) override {}
  void ListDirectoryIn(const QString&, bool) override {}
  void AskFeatures() override {}
  bool MachineListingOffered() const override { return false; }
  void AskFileSize(const QString&) override {}
  qint64 LastFileSize() const override { return -1; }
  void GoToParentDirectory() override {}
  void AskCurrentDirectory() override {}
  QString LastReplyText() const override { return {}; }
  int NotificationMode() const override { return 0; }
  void SetNotificationMode(int) override {}
  bool ListingToBuffer() const override { return false; }
  void SetListingToBuffer(bool) override {}
  int Timeout() const override { return 0; }
  void SetTimeout(int) override {}

  QStringList connected;  // "host:port"
  int cancels = 0;
  bool hang = false;  // a connection neither fails nor greets

 private:
  int port_ = 21;
};

// An HTTP client that reaches no server: it records each address asked for
// and fails the request from the event loop.
class ScriptedHttpClient : public HttpClient {
 public:
  void StartGet(const QUrl& url) override;
  void Cancel() override { open_ = false; }
  State CurrentState() const override { return open_ ? State::Connected : State::Disconnected; }
  ProtocolState CurrentProtocolState() const override {
    return open_ ? ProtocolState::Transaction : ProtocolState::Base;
  }
  void SetProxy(bool, const QString&, int) override {}

  QStringList asked;
  bool hang = false;  // requests never answer; only Cancel ends them

 private:
  bool open_ = false;
};

// The harvest's core with the real page scan, catalogue and list, a scripted
// browser and transfer control. The catalogue wants gif, jpg, htm, html, zip,
// class, jar and mail, and lists css as not wanted.
class HarvestFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  // Writes a page into the temporary folder; returns its "file:///" address.
  QString WritePage(const QString& name, const QByteArray& source);
  // Enter with this text in the address box, waiting for the connect step to end.
  OperationResult Enter(const QString& address);
  // Starts the page scan and waits for its end.
  OperationResult Scan();
  // Waits for the end of a started operation.
  OperationResult WaitForEnd(Operation& operation, const QString& what);
  QStringList RowTexts() const;
  QStringList RowTypes() const;
  // Every first-panel status text since the last call.
  QStringList TakeStatusLog();

  QTemporaryDir dir_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  MemorySettingsStore store_;
  ScriptedPrompter prompter_;
  NoGuard guard_;
  NoOpener opener_;
  ShellController shell_{operations_, user_settings_, current_page_, store_, prompter_, guard_,
                         opener_};
  Workspace workspace_;
  NoTypeIcons icons_;
  ElementList elements_{workspace_.elements_list, icons_, shell_.Status()};
  AddressBox box_;
  HarvestView view_;
  ScriptedTransfer transfer_;
  PageFetch fetch_{operations_, user_settings_, transfer_};
  std::unique_ptr<SetupStateOwner> setup_;
  std::unique_ptr<PageScan> scan_;
  ScriptedBrowser browser_;
  ScriptedHttpClient http_;
  ScriptedFtpClient crawl_client_;
  std::unique_ptr<FtpCrawler> crawler_;
  FtpSessionPool ftp_sessions_{[] { return std::make_unique<ScriptedFtpClient>(); }};
  ElementSizes sizes_{operations_, user_settings_,
                      shell_.Buttons(),
                      shell_.Status(),
                      workspace_.elements_list,
                      http_,
                      {nullptr, ftp_sessions_, workspace_.ftp_credentials}};
  std::unique_ptr<Connector> connector_;
  QStringList status_log_;
};

}  // namespace kelvane::testing
