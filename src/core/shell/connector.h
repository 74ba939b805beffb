#pragma once

#include <QObject>
#include <QString>

#include "core/run/operation_result.h"
#include "core/shell/address_open.h"
#include "core/shell/connect_step.h"

namespace kelvane {

class AddressBox;
class Browser;
class ElementList;
class ElementSizes;
class FtpClient;
class FtpCrawler;
class HarvestView;
class HttpClient;
class PageFetch;
class PageScan;
class ShellController;

// Opening an address: the connect step of the address box, the browser's
// events, Previous and Next, and the Stop command every long operation
// listens to.
class Connector : public QObject {
  Q_OBJECT

 public:
  struct Context {
    ShellController& shell;
    ElementList& elements;
    AddressBox& address_box;
    HarvestView& view;
    PageScan& scan;
    PageFetch& fetch;
    Browser& browser;
    HttpClient& http;  // the size check's client, cancelled by Stop
    FtpCrawler& crawler;  // an ftp:// address is crawled; Stop cancels its client
    ElementSizes& sizes;  // run after a connect when the page sizes are to be shown
  };

  explicit Connector(Context context, QObject* parent = nullptr);

  // Connect, Stop, Previous and Next in the commands; the transfer control's
  // state as the shell's close probe.
  void AttachCommands();

  // Enter in the address box (also a pick from its list, and Connect): starts
  // the connect step and returns; ConnectStepEnded follows. Refused while a
  // connect or a size check runs; the scan of a link followed in the browser
  // is stopped, and the connect starts when it has ended.
  bool ConnectStep();
  void AddressFocusLost();
  // Starts opening the run's current address without the rest of the connect
  // step; Opening().Finished says how it ended. False, and nothing starts,
  // while an open or a page scan runs.
  bool OpenAddress();
  AddressOpen& Opening() { return open_; }
  void StopAction();

  // The browser's events.
  void BeforeNavigate(const QString& address);
  void NavigateComplete(const QString& address);
  void StatusTextChange(const QString& text);

  bool BrowserEventsOn() const { return browser_events_on_; }
  bool ScanSuppressed() const { return scan_suppressed_; }
  bool NavigationDone() const { return navigation_done_; }
  bool Connecting() const { return open_.Running(); }

 signals:
  // The connect step of the address box has run to its end.
  void ConnectStepEnded(const OperationResult& result);

 private:
  void OnOpening();
  bool Idle() const;
  void CancelClients();

  Context c_;
  AddressOpen open_;
  kelvane::ConnectStep connect_step_;
  bool browser_events_on_ = false;
  bool scan_suppressed_ = false;
  bool navigation_done_ = false;
  // A stop came after the last open began: pages the browser still reaches are not scanned.
  bool stopped_since_open_ = false;
  bool connect_after_scan_ = false;
};

}  // namespace kelvane
