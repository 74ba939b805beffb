#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kelvane {

class AddressBox;
class Browser;
class ElementList;
class FtpClient;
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
    HttpClient* http = nullptr;
  };

  explicit Connector(Context context, QObject* parent = nullptr);

  // Hooks that other components plug in.
  void SetCrawler(std::function<void(QString)> crawl) { crawl_ = std::move(crawl); }
  void SetSizeCheck(std::function<void()> get_sizes) { get_sizes_ = std::move(get_sizes); }
  // Either may be null while the component that owns it is not there.
  void SetFtpClients(FtpClient* retrieval_client, FtpClient* crawl_client) {
    retrieval_client_ = retrieval_client;
    crawl_client_ = crawl_client;
  }

  // Connect, Stop, Previous and Next in the commands; the transfer control's
  // state as the shell's close probe.
  void AttachCommands();

  // Enter in the address box (also a pick from its list, and Connect).
  void ConnectStep();
  void AddressFocusLost();
  // False when the address was refused before anything was touched.
  bool OpenAddress();
  void GoHistory(const QString& direction);
  void StopAction();

  // The browser's events.
  void BeforeNavigate(const QString& address);
  void NavigateComplete(const QString& address);
  void StatusTextChange(const QString& text);

  bool BrowserEventsOn() const { return browser_events_on_; }
  bool ScanSuppressed() const { return scan_suppressed_; }
  bool NavigationDone() const { return navigation_done_; }
  bool Connecting() const { return connecting_; }

 signals:
  // The connect step of the address box has run to its end.
  void ConnectStepEnded();

 private:
  void OpenLocalFile(const QString& address);
  void OpenWebPage(const QString& address);
  void CancelClients();

  Context c_;
  FtpClient* retrieval_client_ = nullptr;
  FtpClient* crawl_client_ = nullptr;
  std::function<void(QString)> crawl_;
  std::function<void()> get_sizes_;
  bool browser_events_on_ = false;
  bool scan_suppressed_ = false;
  bool navigation_done_ = false;
  bool connecting_ = false;
};

}  // namespace kelvane
