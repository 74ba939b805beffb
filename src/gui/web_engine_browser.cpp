/*
 * Adapts a QWebEngineView to the Browser interface. Navigation calls go straight to the view. The
 * page's loadingChanged notices keep loading_ and stopping_ up to date and emit BeforeNavigate and
 * the queued NavigateComplete. Stop marks the running load so that its end emits nothing, and link
 * hovers go out as StatusTextChange.
 */
#include "gui/web_engine_browser.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace kelvane {

WebEngineBrowser::WebEngineBrowser(QWebEngineView* view, QWebEngineProfile* profile,
                                   QObject* parent)
    : Browser(parent), view_(view) {
  // The new page is a child of view_, so the view owns it.
  if (profile != nullptr) view_->setPage(new QWebEnginePage(profile, view_));
  QWebEnginePage* page = view_->page();
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    const QString address = info.url().toString();
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        loading_ = true;
        stopping_ = false;
        emit BeforeNavigate(address);
        break;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
      case QWebEngineLoadingInfo::LoadFailedStatus:
        loading_ = false;
        // std::exchange reads and clears the flag in one step, so only this load's end is
        // swallowed and the next load completes.
        if (std::exchange(stopping_, false)) break;
        QMetaObject::invokeMethod(
            this, [this, address] { emit NavigateComplete(address); }, Qt::QueuedConnection);
        break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        loading_ = false;
        stopping_ = false;
        break;
    }
  });
  connect(page, &QWebEnginePage::linkHovered, this, &Browser::StatusTextChange);
}

void WebEngineBrowser::Navigate(const QString& address) { view_->load(QUrl(address)); }
void WebEngineBrowser::GoBack() { view_->back(); }
void WebEngineBrowser::GoForward() { view_->forward(); }
void WebEngineBrowser::Stop() {
  // The flag is set only if a load is running, so stopping an idle view cannot swallow a later
  // load's completion.
  stopping_ = loading_;
  view_->stop();
}

}  // namespace kelvane
