#include "core/shell/address_open.h"

#include <QUrl>

#include "core/address/address_kind.h"
#include "core/address/address_secret.h"
#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/browser.h"
#include "core/harvest/harvest_texts.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/shell/shell_controller.h"
#include "core/text/text_search.h"

namespace kelvane {
namespace {

constexpr qint64 kReadBlock = 1 << 20;

bool ListShownIn(ViewMode view) { return view != ViewMode::BrowserOnly; }
bool BrowserShownIn(ViewMode view) { return view != ViewMode::ElementsOnly; }

// "http://" or "ftp:/" names no server: nothing would ever answer.
bool LacksServer(const QString& address) {
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  const bool needs_server = scheme == u"http" || scheme == u"https" || scheme == u"ftp";
  return needs_server && url.host().isEmpty();
}

// A page, a site or a local file; the browser would turn anything else into a
// blank page and the scan would report that instead of what was typed.
bool Opens(AddressKind kind) {
  return kind == AddressKind::Web || kind == AddressKind::Ftp || kind == AddressKind::LocalFile;
}

}  // namespace

QString AddressToOpen(const QString& typed) {
  return StartsWithFolded(typed, u"FTP.") ? QStringLiteral("ftp://") + typed : typed;
}

AddressOpen::AddressOpen(Parts parts, QObject* parent)
    : Operation(parts.shell.RunningOperations(), parent), p_(parts) {
  wait_tick_.setInterval(1000);
  connect(&wait_tick_, &QTimer::timeout, this, &AddressOpen::WaitTick);
  read_timer_.setSingleShot(true);
  read_timer_.setInterval(0);
  connect(&read_timer_, &QTimer::timeout, this, &AddressOpen::ReadSlice);
  connect(&p_.scan, &PageScan::Finished, this, [this](const OperationResult& result) {
    if (step_ == Step::Scan) Opened(result);
  });
  connect(&p_.crawler, &FtpCrawler::Finished, this, [this](const OperationResult& result) {
    if (step_ != Step::Crawl) return;
    // Remembered like a page's address, once a server took it.
    if (p_.crawler.LoggedIn()) p_.address_box.AddToHistory(address_);
    Opened(result);
  });
}

AddressOpen::~AddressOpen() = default;

void AddressOpen::Begin() {
  const UserSettings& settings = p_.shell.Settings();
  StatusModel& status = p_.shell.Status();
  CurrentPage& page = p_.shell.Page();
  page.address = AddressToOpen(page.address);
  address_ = page.address;
  const AddressKind kind = Classify(address_);
  // Refused before the list is cleared: the user keeps what was found.
  if (LacksServer(address_)) {
    status.SetStatus(1, kNotAnAddress.arg(address_));
    return Finish(OperationResult::Failure(address_, kNotAnAddress.arg(address_)));
  }
  if (!address_.isEmpty() && !Opens(kind)) {
    status.SetStatus(1, kNotWebOrFtp.arg(address_));
    return Finish(OperationResult::Failure(address_, kNotWebOrFtp.arg(address_)));
  }
  if (kind == AddressKind::Ftp && settings.view != ViewMode::ElementsOnly) {
    p_.shell.Prompts().Critical(kFtpNeedsElementsOnly + kFtpBrowserOffKey);
    return Finish(OperationResult::Failure(address_, kFtpNeedsElementsOnly));
  }
  emit Opening();

  status.SetProgressMaximum(kWaitLimitSeconds + 1);
  status.SetProgress(0);
  p_.view.SetBusyPointer(true);
  busy_.emplace(p_.shell.Buttons());
  p_.elements.Rows().Clear();
  p_.elements.UpdateCountHeader();
  status.SetStatus(2, QString());  // the last list's total goes with its rows
  // A crawl shows its rows as it finds them.
  if (ListShownIn(settings.view) && kind != AddressKind::Ftp) {
    p_.elements.Rows().SetRedraw(false);
    p_.view.SetListShown(false);
  }
  if (BrowserShownIn(settings.view)) p_.view.SetBrowserShown(false);

  if (address_.isEmpty()) return Opened(OperationResult::Done(address_));
  switch (kind) {
    case AddressKind::Ftp:
      StartCrawl();
      // The crawl has taken the login's password into memory: the box shows
      // "user@host", and the same address opens again with that password.
      p_.address_box.SetText(AddressWithoutPassword(address_));
      return;
    case AddressKind::LocalFile:
      return OpenLocalFile();
    default:
      return OpenWebPage();
  }
}

// The file is "/" followed by what comes after "file:///". Read and decoded
// a block a turn of the event loop, so that Stop is seen while a large file
// comes in and the bytes are never held whole beside the text; a file past the
// page limit (a pipe or a device may never end) is not scanned.
void AddressOpen::OpenLocalFile() {
  const UserSettings& settings = p_.shell.Settings();
  const QString path = LocalFilePath(address_);
  p_.shell.Page().source.clear();
  file_ = std::make_unique<QFile>(path);
  if (!file_->open(QIODevice::ReadOnly))
    return Failed(kCannotReadPage.arg(path, file_->errorString()), file_->errorString());
  const QString too_large = kPageTooLarge.arg(settings.page_limit_mib);
  if (file_->size() > PageLimitBytes(settings)) return Failed(too_large, too_large);
  text_.clear();
  // A page has at most as many characters as bytes.
  if (file_->size() > 0) text_.reserve(file_->size() + 8);
  decoder_.reset();
  read_ = 0;
  step_ = Step::LocalFile;
  read_timer_.start();
}

void AddressOpen::ReadSlice() {
  const UserSettings& settings = p_.shell.Settings();
  if (Stopped()) return Opened(OperationResult::Stopped(address_));
  const QByteArray block = file_->read(kReadBlock);
  if (block.isEmpty()) {
    if (file_->error() != QFileDevice::NoError) {
      const QString why = file_->errorString();
      return Failed(kCannotReadPage.arg(file_->fileName(), why), why);
    }
    file_.reset();
    if (decoder_) decoder_->Decode(QByteArrayView(), true, &text_);
    p_.shell.Page().source = std::exchange(text_, QString());
    return StartScan();
  }
  read_ += block.size();
  if (read_ > PageLimitBytes(settings)) {
    const QString too_large = kPageTooLarge.arg(settings.page_limit_mib);
    return Failed(too_large, too_large);
  }
  // The page's byte-order mark or meta tag lies in its first block.
  if (!decoder_) {
    decoder_ = LabelDecoder::ForPage(block, QByteArray());
    if (!decoder_->IsValid()) decoder_ = LabelDecoder("utf-8", LabelSource::Header);
  }
  decoder_->Decode(block, false, &text_);
  read_timer_.start();
}

void AddressOpen::StartCrawl() {
  step_ = Step::Crawl;
  p_.crawler.SetAddress(address_);
  if (!p_.crawler.Start())
    Opened(OperationResult::Failure(address_, QStringLiteral("A crawl runs")));
}

void AddressOpen::StartScan() {
  step_ = Step::Scan;
  if (!p_.scan.Start())
    Opened(OperationResult::Failure(address_, QStringLiteral("another page scan runs")));
}

void AddressOpen::OpenWebPage() {
  step_ = Step::Browser;
  waited_seconds_ = 0;
  wait_tick_.start();
  // The browser may report the page loaded before Navigate returns.
  p_.browser.Navigate(address_);
}

void AddressOpen::PageLoaded(bool scanning) {
  if (step_ != Step::Browser) return;
  wait_tick_.stop();
  if (scanning) {
    step_ = Step::Scan;
  } else {
    Opened(OperationResult::Done(address_));
  }
}

void AddressOpen::WaitTick() {
  // A stop asked of the run alone is heard here too.
  if (Stopped()) return Opened(OperationResult::Stopped(address_));
  ++waited_seconds_;
  if (waited_seconds_ <= kWaitLimitSeconds) {
    p_.shell.Status().SetProgress(waited_seconds_);
    return;
  }
  wait_tick_.stop();
  p_.browser.Stop();
  const QString no_answer = kNoAnswer.arg(address_).arg(kWaitLimitSeconds);
  Failed(no_answer, no_answer);
}

void AddressOpen::Halt() {
  switch (step_) {
    case Step::LocalFile:
    case Step::Browser:
      return Opened(OperationResult::Stopped(address_));
    case Step::Scan:
      return p_.scan.Stop();  // the open ends with the scan
    case Step::Crawl:
      return p_.crawler.Stop();  // the open ends with the crawl
    case Step::Idle:
      return;
  }
}

void AddressOpen::Failed(const QString& status_text, const QString& reason) {
  p_.shell.Status().SetStatus(1, status_text);
  Opened(OperationResult::Failure(address_, reason));
}

void AddressOpen::Opened(const OperationResult& result) {
  const UserSettings& settings = p_.shell.Settings();
  StatusModel& status = p_.shell.Status();
  step_ = Step::Idle;
  wait_tick_.stop();
  read_timer_.stop();
  file_.reset();
  text_.clear();
  if (ListShownIn(settings.view)) {
    p_.elements.Rows().SetRedraw(true);
    p_.view.SetListShown(true);
  }
  if (BrowserShownIn(settings.view)) p_.view.SetBrowserShown(true);
  status.SetProgress(0);
  busy_.reset();
  p_.elements.UpdateCountHeader();
  p_.view.SetBusyPointer(false);
  Finish(Stopped() ? OperationResult::Stopped(address_) : result);
}

}  // namespace kelvane
