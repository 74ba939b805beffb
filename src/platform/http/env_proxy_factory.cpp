/*
 * Picks a proxy for each request from environment variables. The constructor reads the http and
 * https settings once and turns no_proxy into a list of lower-case host names; queryProxy chooses
 * the setting by the request's scheme and answers NoProxy when that setting is empty or the host
 * is bypassed. Any proxy it returns is an HTTP proxy, whatever scheme its text names.
 */
#include "platform/http/env_proxy_factory.h"

#include <QUrl>

namespace kelvane {
namespace {

constexpr int kDefaultProxyPort = 1080;

// The first name with a non-blank value wins, so a blank http_proxy falls through to all_proxy.
QString FirstSet(const QProcessEnvironment& env, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const QString value = env.value(QString::fromLatin1(name)).trimmed();
    if (!value.isEmpty()) return value;
  }
  return {};
}

QNetworkProxy ProxyFromText(const QString& text) {
  QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("http://") + text);
  if (!url.isValid() || url.host().isEmpty()) return QNetworkProxy(QNetworkProxy::NoProxy);
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(kDefaultProxyPort)));
  if (!url.userName().isEmpty()) {
    proxy.setUser(url.userName(QUrl::FullyDecoded));
    proxy.setPassword(url.password(QUrl::FullyDecoded));
  }
  return proxy;
}

}  // namespace

EnvProxyFactory::EnvProxyFactory(const QProcessEnvironment& env)
    : http_proxy_(FirstSet(env, {"http_proxy", "all_proxy", "ALL_PROXY"})),
      https_proxy_(FirstSet(env, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})) {
  const QString no_proxy = FirstSet(env, {"no_proxy", "NO_PROXY"});
  for (const QString& entry : no_proxy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    QString host = entry.trimmed().toLower();
    // Both "*.example.org" and ".example.org" become "example.org", which Bypassed matches for its
    // sub-domains too.
    if (host.startsWith(QStringLiteral("*."))) host.remove(0, 1);
    if (host.startsWith(QLatin1Char('.'))) host.remove(0, 1);
    // "host:port" entries: the port is not told apart.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // Only a single colon with no bracket is a port: "proxy.local:8080" becomes "proxy.local",
    // while an IPv6 address keeps all its colons.
    if (colon > 0 && !host.contains(QLatin1Char(']')) && host.count(QLatin1Char(':')) == 1) {
      host.truncate(colon);
    }
    if (!host.isEmpty()) no_proxy_ << host;
  }
}

bool EnvProxyFactory::Bypassed(const QString& host) const {
  const QString name = host.toLower();
  for (const QString& entry : no_proxy_) {
    // The suffix match needs the dot, so "example.org" bypasses "a.example.org" but not
    // "badexample.org".
    if (entry == QStringLiteral("*") || name == entry ||
        name.endsWith(QLatin1Char('.') + entry)) {
      return true;
    }
  }
  return false;
}

QList<QNetworkProxy> EnvProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
  const QString scheme = query.protocolTag().toLower();
  // A scheme other than http or https gets an empty setting and goes direct.
  const QString& setting = scheme == QStringLiteral("https") ? https_proxy_
                           : scheme == QStringLiteral("http") ? http_proxy_
                                                              : QString();
  if (setting.isEmpty() || Bypassed(query.peerHostName())) {
    return {QNetworkProxy(QNetworkProxy::NoProxy)};
  }
  return {ProxyFromText(setting)};
}

}  // namespace kelvane
