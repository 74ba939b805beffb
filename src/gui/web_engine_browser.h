#pragma once

#include "core/harvest/browser.h"

class QWebEngineProfile;
class QWebEngineView;

namespace kelvane {

// The browser on the window's web view. A navigation that ends, loaded or
// failed, completes (so the connect step need not wait out its limit); one
// ended by Stop does not. Completion is reported from the event loop, not from
// inside the web engine's own notification, as the page scan runs in it.
class WebEngineBrowser : public Browser {
  Q_OBJECT

 public:
  // With a `profile` (which must outlive the view) the view's page is made
  // with it; without one the view keeps the default profile's.
  explicit WebEngineBrowser(QWebEngineView* view, QWebEngineProfile* profile = nullptr,
                            QObject* parent = nullptr);

  void Navigate(const QString& address) override;
  void GoBack() override;
  void GoForward() override;
  void Stop() override;
  bool Busy() const override { return loading_; }

 private:
  QWebEngineView* view_;
  bool loading_ = false;
  bool stopping_ = false;  // the load now ending was stopped, whatever it reports
};

}  // namespace kelvane
