#pragma once

#include <QFile>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/run/command_state.h"
#include "core/run/operation.h"
#include "core/text/page_encoding.h"

namespace kelvane {

class AddressBox;
class Browser;
class ElementList;
class FtpCrawler;
class HarvestView;
class PageScan;
class ShellController;

// The address an open goes to for what was typed: "ftp.host" names an FTP site.
QString AddressToOpen(const QString& typed);

// Opening the run's current address: an FTP site is crawled, a local page is
// read in slices and scanned, a web page is loaded in the browser and scanned
// when the browser has it (no answer within the wait limit is a failure). The
// list is cleared and, but for a crawl, which shows its rows as they come,
// hidden meanwhile; the commands are greyed. An address refused at once leaves
// everything as it was, and is a failure too.
class AddressOpen : public Operation {
  Q_OBJECT

 public:
  struct Parts {
    ShellController& shell;
    ElementList& elements;
    AddressBox& address_box;
    HarvestView& view;
    PageScan& scan;
    Browser& browser;
    FtpCrawler& crawler;
  };

  static constexpr int kWaitLimitSeconds = 30;

  explicit AddressOpen(Parts parts, QObject* parent = nullptr);
  ~AddressOpen() override;

  // The browser has loaded the page; `scanning`: its scan has started and the
  // open ends with it.
  void PageLoaded(bool scanning);
  // The open waits for the browser to load the page.
  bool WaitsForBrowser() const { return step_ == Step::Browser; }

 signals:
  // The address passed the checks and the open begins (the browser's events
  // count from here).
  void Opening();

 protected:
  void Begin() override;
  void Halt() override;

 private:
  enum class Step { Idle, Crawl, LocalFile, Browser, Scan };

  void StartCrawl();
  void OpenLocalFile();
  void ReadSlice();
  void StartScan();
  void OpenWebPage();
  void WaitTick();
  void Opened(const OperationResult& result);
  // A failure shown on the status line.
  void Failed(const QString& status_text, const QString& reason);

  Parts p_;
  Step step_ = Step::Idle;
  QString address_;
  std::optional<BusyScope> busy_;
  QTimer wait_tick_;  // the browser's wait, a tick a second
  int waited_seconds_ = 0;
  QTimer read_timer_;  // the local file, a block a turn
  std::unique_ptr<QFile> file_;
  std::optional<LabelDecoder> decoder_;
  QString text_;
  qint64 read_ = 0;
};

}  // namespace kelvane
