#pragma once

#include "core/harvest/browser.h"

namespace kelvane {

// A browser without a view, for runs without a window: navigating reports the
// page as loaded at once, so the connect step fetches and scans the page
// itself through the transfer control.
class HeadlessBrowser : public Browser {
  Q_OBJECT

 public:
  using Browser::Browser;

  void Navigate(const QString& address) override {
    emit BeforeNavigate(address);
    emit NavigateComplete(address);
  }
  void GoBack() override {}
  void GoForward() override {}
  void Stop() override {}
  bool Busy() const override { return false; }
};

}  // namespace kelvane
