/*
 * Runs the harvest's connect step and its stop. An address from the box becomes an FTP crawl, a
 * local file read, or a web page loaded in the browser, and its elements are scanned into the
 * list. The browser's events come here. OpenWebPage waits while NavigateComplete scans the page,
 * and the two share navigation_done_, scan_suppressed_ and last_scan_. connecting_ keeps a second
 * connect out while one runs inside its nested waits. StopAction cancels transfers and clients,
 * then requests the stop that those waits and read loops check.
 */
#include "core/harvest/connector.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>
#include <QUrl>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/browser.h"
#include "core/harvest/element_list.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_texts.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/harvest/text_search.h"
#include "core/lists/row_list.h"
#include "core/net/ftp_client.h"
#include "core/net/http_client.h"
#include "core/net/transfer_control.h"
#include "core/setup/setup_controller.h"
#include "core/shell/event_wait.h"
#include "core/shell/settings_keys.h"
#include "core/shell/shell_controller.h"
#include "core/shell/wait_clock.h"

namespace kelvane {
namespace {

// Seconds OpenWebPage waits for a page before it stops the browser; the progress bar shows the
// seconds passed.
constexpr int kWaitLimitSeconds = 30;
// Local files are read one MiB at a time.
constexpr qint64 kReadBlock = 1 << 20;
const QString kLocalPrefix = QStringLiteral("file:///");
// Events for this address are ignored by BeforeNavigate and NavigateComplete.
const QString kNoAddress = QStringLiteral("http:///");

bool ListShownIn(ViewMode view) { return view != ViewMode::BrowserOnly; }
bool BrowserShownIn(ViewMode view) { return view != ViewMode::ElementsOnly; }

// "http://" or "ftp:/" names no server: nothing would ever answer.
bool LacksServer(const QString& address) {
  // Other schemes, file among them, pass even without a host.
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  const bool needs_server = scheme == u"http" || scheme == u"https" || scheme == u"ftp";
  return needs_server && url.host().isEmpty();
}

// Temporary, until the connect step is an operation itself: it starts the
// crawl and waits for its end here. This goes when the connect step is an
// operation that advances on the crawl's Finished.
OperationResult CrawlAndWait(FtpCrawler& crawler, const QString& address) {
  std::optional<OperationResult> result;
  const QMetaObject::Connection finished = QObject::connect(
      &crawler, &Operation::Finished, [&result](const OperationResult& end) { result = end; });
  crawler.SetAddress(address);
  // If Start refuses, no Finished will come, so the wait is skipped and the failure below is
  // returned.
  if (crawler.Start()) WaitUntil([&result] { return result.has_value(); });
  // Disconnected before `result` goes out of scope, since the lambda holds a reference to it.
  QObject::disconnect(finished);
  return result.value_or(OperationResult::Failure(address, QStringLiteral("A crawl runs")));
}

bool FtpIdle(const FtpClient& client) {
  return client.State() == FtpClient::kDisconnected &&
         client.ProtocolState() == FtpClient::kBase;
}

}  // namespace

Connector::Connector(Context context, QObject* parent) : QObject(parent), c_(context) {
  connect(&c_.browser, &Browser::BeforeNavigate, this, &Connector::BeforeNavigate);
  connect(&c_.browser, &Browser::NavigateComplete, this, &Connector::NavigateComplete);
  connect(&c_.browser, &Browser::StatusTextChange, this, &Connector::StatusTextChange);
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

void Connector::ConnectStep() {
  // Connect is disabled while a connect runs; Enter in the box is refused alike.
  if (connecting_) return;
  RunState& run = c_.shell.Run();
  if (c_.address_box.Text().isEmpty()) {
    c_.shell.Prompts().Message(kEnterWebAddress);
  } else {
    run.CurrentAddress = c_.address_box.Text();
    const OperationResult opened = OpenAddress();
    // Sizes are fetched only after an open that neither failed nor was stopped, and only when the
    // store's setting asks for them.
    if (!opened.IsFailed() && !run.operations.StopRequested() && ShowPageSizes(c_.shell.Store()))
      c_.sizes.GetSizes();
  }
  run.KeepSplitter = true;
  c_.shell.SplitterDrop();
  emit ConnectStepEnded();
}

void Connector::AddressFocusLost() { c_.shell.Run().CurrentAddress = c_.address_box.Text(); }

OperationResult Connector::OpenAddress() {
  RunState& run = c_.shell.Run();
  StatusModel& status = c_.shell.Status();
  if (StartsWithFolded(run.CurrentAddress, u"FTP.")) run.CurrentAddress.prepend(u"ftp://");
  const QString address = run.CurrentAddress;
  // Refused before the list is cleared: the user keeps what was found.
  if (LacksServer(address)) {
    status.SetStatus(1, kNotAnAddress.arg(address));
    return OperationResult::Failure(address, kNotAnAddress.arg(address));
  }
  // An FTP crawl is refused unless the view shows the elements list alone.
  if (StartsWithFolded(address, u"FTP://") && run.settings.view != ViewMode::ElementsOnly) {
    c_.shell.Prompts().Critical(kFtpNeedsElementsOnly + kFtpBrowserOffKey);
    return OperationResult::Failure(address, kFtpNeedsElementsOnly);
  }
  // Set before any nested wait, so a Connect arriving during one is turned away.
  connecting_ = true;
  OperationScope operation(run.operations);
  browser_events_on_ = true;
  // Stays true until BeforeNavigate sees a real navigation, so a NavigateComplete without one does
  // not scan.
  scan_suppressed_ = true;
  navigation_done_ = false;

  status.SetProgressMaximum(31);
  status.SetProgress(0);
  c_.view.SetBusyPointer(true);
  // Held in an optional so the buttons are released before the count header updates, not at
  // return.
  std::optional<BusyScope> busy(std::in_place, c_.shell.Buttons());
  c_.elements.Rows().Clear();
  c_.elements.UpdateCountHeader();
  if (ListShownIn(run.settings.view)) {
    c_.elements.Rows().SetRedraw(false);
    c_.view.SetListShown(false);
  }
  if (BrowserShownIn(run.settings.view)) c_.view.SetBrowserShown(false);

  OperationResult result = OperationResult::Done(address);
  // An empty address opens nothing and counts as done.
  if (address.isEmpty()) {
  } else if (StartsWithFolded(address, u"FTP://")) {
    c_.address_box.AddToHistory(address);  // remembered like a page's address
    result = CrawlAndWait(c_.crawler, address);
  } else if (address.startsWith(kLocalPrefix)) {
    result = OpenLocalFile(address);
  } else {
    result = OpenWebPage(address);
  }

  if (ListShownIn(run.settings.view)) {
    c_.elements.Rows().SetRedraw(true);
    c_.view.SetListShown(true);
  }
  if (BrowserShownIn(run.settings.view)) c_.view.SetBrowserShown(true);
  status.SetProgress(0);
  busy.reset();
  c_.elements.UpdateCountHeader();
  c_.view.SetBusyPointer(false);
  connecting_ = false;
  // A stop during any branch makes the result Stopped, whatever the branch returned.
  if (run.operations.StopRequested()) return OperationResult::Stopped(address);
  return result;
}

// The file is "/" followed by what comes after "file:///". Read and decoded
// in blocks, so that Stop is seen while a large file comes in and the bytes
// are never held whole beside the text; a file past the page limit (a pipe or
// a device may never end) is not scanned.
OperationResult Connector::OpenLocalFile(const QString& address) {
  RunState& run = c_.shell.Run();
  StatusModel& status = c_.shell.Status();
  const QString path = QLatin1Char('/') + address.mid(kLocalPrefix.size());
  run.PageSource.clear();
  const auto failure = [&](const QString& status_text, const QString& reason) {
    status.SetStatus(1, status_text);
    return OperationResult::Failure(address, reason);
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return failure(kCannotReadPage.arg(path, file.errorString()), file.errorString());
  const qint64 limit = PageLimitBytes(run);
  const QString too_large = kPageTooLarge.arg(run.settings.page_limit_mib);
  // The size is checked before reading; the running count below also catches files whose reported
  // size is 0.
  if (file.size() > limit) return failure(too_large, too_large);
  QString text;
  // A page has at most as many characters as bytes.
  if (file.size() > 0) text.reserve(file.size());
  std::optional<QStringDecoder> decoder;
  qint64 read = 0;
  while (!run.operations.StopRequested()) {
    const QByteArray block = file.read(kReadBlock);
    if (block.isEmpty()) break;
    read += block.size();
    if (read > limit) return failure(too_large, too_large);
    // The page's byte-order mark or meta tag lies in its first block.
    if (!decoder) {
      // Chosen once, from the first block. The decoder keeps its state between blocks, so a
      // character split across a block boundary still decodes.
      decoder = QStringDecoder::decoderForHtml(block);
      if (!decoder->isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    }
    text += decoder->decode(block);
    // Lets Stop's click be handled between blocks.
    YieldToEvents();
  }
  // A read error ends the loop like end of file, so it is told apart here.
  if (file.error() != QFileDevice::NoError)
    return failure(kCannotReadPage.arg(path, file.errorString()), file.errorString());
  run.PageSource = std::move(text);
  // The scan reads run.PageSource.
  return c_.scan.ScanDocument();
}

OperationResult Connector::OpenWebPage(const QString& address) {
  RunState& run = c_.shell.Run();
  StatusModel& status = c_.shell.Status();
  // Reset, so a navigation that completes without a scan returns Done.
  last_scan_ = OperationResult::Done(address);
  c_.browser.Navigate(address);
  // The page is scanned inside this wait, by the browser's navigate-complete event.
  const WaitClock clock;
  WaitUntil([&] {
    if (clock.Over(kWaitLimitSeconds) || navigation_done_ || run.operations.StopRequested())
      return true;
    status.SetProgress(clock.Seconds());
    return false;
  });
  // Stop is checked first, then a completed navigation; otherwise the wait timed out and the
  // browser is stopped.
  if (run.operations.StopRequested()) return OperationResult::Stopped(address);
  if (navigation_done_) return last_scan_;
  c_.browser.Stop();
  const QString no_answer = kNoAnswer.arg(address).arg(kWaitLimitSeconds);
  status.SetStatus(1, no_answer);
  return OperationResult::Failure(address, no_answer);
}

void Connector::StopAction() {
  c_.shell.Buttons().EnableButton(ToolbarButton::Stop, false);
  c_.fetch.Transfer().Cancel();
  c_.browser.Stop();
  CancelClients();
  c_.shell.Status().SetStatus(1, kCancelled);
  c_.shell.Status().SetProgress(0);
  // Requested last, after every transfer and client has been cancelled.
  c_.shell.Run().operations.RequestStop();
}

void Connector::CancelClients() {
  // Each client is cancelled only when not idle. The crawl client, if still not idle after Cancel,
  // has its connection ended.
  if (!c_.http.IsIdle()) c_.http.Cancel();
  if (!FtpIdle(c_.retrieval_client)) c_.retrieval_client.Cancel();
  FtpClient& crawl_client = c_.crawler.CrawlClient();
  if (!FtpIdle(crawl_client)) crawl_client.Cancel();
  if (!FtpIdle(crawl_client)) crawl_client.EndConnection();
}

void Connector::BeforeNavigate(const QString& address) {
  // Ignored until a connect has turned browser events on, and always for kNoAddress.
  if (!browser_events_on_ || address == kNoAddress) return;
  c_.shell.Status().SetStatus(1, kConnectingTo + c_.shell.Run().CurrentAddress);
  scan_suppressed_ = false;
}

void Connector::NavigateComplete(const QString& address) {
  if (!browser_events_on_ || address == kNoAddress) return;
  c_.shell.Status().SetStatus(1, kConnected);
  // The loaded page's address replaces the current address and the box text.
  c_.shell.Run().CurrentAddress = address;
  c_.address_box.SetText(address);
  // Scans only when a BeforeNavigate for this navigation cleared the suppression.
  if (!scan_suppressed_) last_scan_ = c_.scan.ScanDocument();
  navigation_done_ = true;
}

void Connector::StatusTextChange(const QString& text) {
  if (text.isEmpty() || text == kDone) return;
  RowList& rows = c_.elements.Rows();
  // A hovered link whose address is in the list becomes the only selected row.
  const int row = rows.Find(text);
  if (row < 0) return;
  rows.DeselectAll();
  rows.SetSelected(row, true);
}

}  // namespace kelvane
