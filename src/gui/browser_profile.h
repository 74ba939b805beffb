#pragma once

#include <QWebEngineProfile>

namespace kelvane {

class WebSession;

// The embedded browser's profile: kept on disk in the program's data folder
// (ProgramPlaces::BrowserProfileFolder), so that its cookies and logins
// survive a restart as a browser's do. Every page of the window is made with
// it, and it outlives them.
class BrowserProfile : public QWebEngineProfile {
  Q_OBJECT

 public:
  explicit BrowserProfile(QObject* parent = nullptr);

  // The engine's requests send the browser's cookies and User-Agent from now on,
  // and the browser gets every cookie the engine's requests are given. The
  // cookies kept at the end of the last run (KeepCookies) are the session's again.
  void ShareWith(WebSession& session);
  // Keeps the session's cookies for the next run, beside the browser's store:
  // that store tells nobody what it read from the disk.
  void KeepCookies(const WebSession& session) const;
  // Forgets the browser's cookies and the engine's kept ones.
  void Forget();
};

}  // namespace kelvane
