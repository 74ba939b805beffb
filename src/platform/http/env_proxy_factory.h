#pragma once

#include <QNetworkProxyFactory>
#include <QProcessEnvironment>
#include <QStringList>

namespace kelvane {

// The system's proxy settings as the command-line tools read them: http_proxy
// for http addresses, https_proxy (or HTTPS_PROXY) for https, all_proxy as the
// fallback of both, and no_proxy naming the hosts reached directly ("*" for all,
// a domain for its sub-domains too). The upper-case HTTP_PROXY is ignored on
// purpose: a web server may set it in a CGI environment.
class EnvProxyFactory : public QNetworkProxyFactory {
 public:
  explicit EnvProxyFactory(
      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

 private:
  bool Bypassed(const QString& host) const;

  QString http_proxy_;
  QString https_proxy_;
  QStringList no_proxy_;
};

}  // namespace kelvane
