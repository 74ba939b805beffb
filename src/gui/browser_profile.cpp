#include "gui/browser_profile.h"

#include <QDir>
#include <QFile>
#include <QWebEngineCookieStore>

#include "core/run/program_folder.h"
#include "gui/browser_cookie_mirror.h"
#include "platform/http/cookie_file.h"
#include "platform/http/web_session.h"

namespace kelvane {
namespace {

QString KeptCookiesFile(const QWebEngineProfile& profile) {
  return profile.persistentStoragePath() + QStringLiteral("/SessionCookies.txt");
}

}  // namespace

BrowserProfile::BrowserProfile(QObject* parent)
    : QWebEngineProfile(QStringLiteral("Kelvane"), parent) {
  const QString folder = ProgramPlaces::Current().BrowserProfileFolder();
  QDir().mkpath(folder);
  setPersistentStoragePath(folder);
  setCachePath(folder + QStringLiteral("/Cache"));
  // A login is a session cookie; it is kept until the user forgets it.
  setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
}

void BrowserProfile::ShareWith(WebSession& session) {
  session.SetUserAgent(httpUserAgent().toUtf8());
  // A file that cannot be read leaves the session without the last run's cookies; the browser
  // still has its own.
  for (const QNetworkCookie& cookie : ReadCookieFile(KeptCookiesFile(*this)).cookies)
    session.Cookies().Put(cookie);
  new BrowserCookieMirror(*cookieStore(), session.Cookies(), this);
}

void BrowserProfile::KeepCookies(const WebSession& session) const {
  WriteCookieFile(KeptCookiesFile(*this), session.Cookies().AllCookies());
}

void BrowserProfile::Forget() {
  cookieStore()->deleteAllCookies();
  QFile::remove(KeptCookiesFile(*this));
}

}  // namespace kelvane
