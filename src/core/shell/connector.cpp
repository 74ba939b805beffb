#include "core/shell/connector.h"

#include <utility>

#include "core/address/address_kind.h"
#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/browser.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_texts.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/net/ftp_client.h"
#include "core/net/http_client.h"
#include "core/net/transfer_control.h"
#include "core/shell/shell_controller.h"

namespace kelvane {
namespace {

const QString kNoAddress = QStringLiteral("http:///");

bool FtpIdle(const FtpClient& client) {
  return client.State() == FtpClient::kDisconnected &&
         client.ProtocolState() == FtpClient::kBase;
}

}  // namespace

Connector::Connector(Context context, QObject* parent)
    : QObject(parent),
      c_(context),
      open_(AddressOpen::Parts{c_.shell, c_.elements, c_.address_box, c_.view, c_.scan,
                               c_.browser, c_.crawler}),
      connect_step_(c_.shell, c_.address_box, open_, c_.sizes) {
  connect(&c_.browser, &Browser::BeforeNavigate, this, &Connector::BeforeNavigate);
  connect(&c_.browser, &Browser::NavigateComplete, this, &Connector::NavigateComplete);
  connect(&c_.browser, &Browser::StatusTextChange, this, &Connector::StatusTextChange);
  connect(&open_, &AddressOpen::Opening, this, &Connector::OnOpening);
  connect(&connect_step_, &kelvane::ConnectStep::Finished, this, &Connector::ConnectStepEnded);
  connect(&c_.scan, &PageScan::Finished, this, [this] {
    if (std::exchange(connect_after_scan_, false)) connect_step_.Start();
  });
}

void Connector::AttachCommands() {
  Commands& commands = c_.shell.Command();
  commands.SetHandler(Commands::Operation::Connect, [this] { ConnectStep(); });
  commands.SetHandler(Commands::Operation::Stop, [this] { StopAction(); });
  commands.SetHandler(Commands::Operation::Previous, [this] { c_.browser.GoBack(); });
  commands.SetHandler(Commands::Operation::Next, [this] { c_.browser.GoForward(); });
  TransferControl& transfer = c_.fetch.Transfer();
  c_.shell.SetTransferBusyProbe([&transfer] { return transfer.StillExecuting(); });
}

// Nothing of the harvest runs: a connect, an open, a page scan or a size check.
bool Connector::Idle() const {
  return !connect_step_.Running() && !open_.Running() && !c_.scan.Running() &&
         !c_.sizes.Running();
}

bool Connector::ConnectStep() {
  // Connect is disabled while a connect runs; Enter in the box is refused alike.
  if (connect_after_scan_ || connect_step_.Running() || open_.Running() || c_.sizes.Running())
    return false;
  if (c_.scan.Running()) {  // a link followed in the browser: its scan gives way
    connect_after_scan_ = true;
    c_.scan.Stop();
    return true;
  }
  return connect_step_.Start();
}

void Connector::AddressFocusLost() { c_.shell.Page().address = c_.address_box.Text(); }

bool Connector::OpenAddress() { return Idle() && open_.Start(); }

void Connector::OnOpening() {
  browser_events_on_ = true;
  scan_suppressed_ = true;
  navigation_done_ = false;
  stopped_since_open_ = false;
}

void Connector::StopAction() {
  c_.shell.Buttons().EnableButton(ToolbarButton::Stop, false);
  c_.fetch.Transfer().Cancel();
  c_.browser.Stop();
  CancelClients();
  c_.shell.Status().SetStatus(1, kCancelled);
  c_.shell.Status().SetProgress(0);
  stopped_since_open_ = true;
  connect_after_scan_ = false;
  // Every operation that runs ends soon with Finished (stopped).
  c_.shell.RunningOperations().RequestStop();
}

void Connector::CancelClients() {
  if (!c_.http.IsIdle()) c_.http.Cancel();
  FtpClient& crawl_client = c_.crawler.CrawlClient();
  if (!FtpIdle(crawl_client)) crawl_client.Cancel();
  if (!FtpIdle(crawl_client)) crawl_client.EndConnection();
}

void Connector::BeforeNavigate(const QString& address) {
  if (!browser_events_on_ || address == kNoAddress) return;
  c_.shell.Status().SetStatus(1, kConnectingTo + c_.shell.Page().address);
  scan_suppressed_ = false;
}

void Connector::NavigateComplete(const QString& address) {
  if (!browser_events_on_ || address == kNoAddress) return;
  c_.shell.Status().SetStatus(1, kConnected);
  c_.shell.Page().address = address;
  c_.address_box.SetText(address);
  navigation_done_ = true;
  // While an open reads or scans a page of its own, the browser's page waits
  // for the next one; a scan that runs is not begun again.
  const bool open_waits = open_.WaitsForBrowser();
  if (open_.Running() && !open_waits) return;
  const bool scanning = !scan_suppressed_ && !stopped_since_open_ && c_.scan.Start();
  if (open_waits) open_.PageLoaded(scanning);
}

// The browser's status text is the address of a hovered link, or a word of
// its own that names no row.
void Connector::StatusTextChange(const QString& text) {
  if (Classify(text) == AddressKind::Unknown) return;
  RowList& rows = c_.elements.Rows();
  const int row = rows.Find(text);
  if (row < 0) return;
  rows.DeselectAll();
  rows.SetSelected(row, true);
}

}  // namespace kelvane
