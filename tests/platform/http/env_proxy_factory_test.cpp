/*
 * Tests EnvProxyFactory, which answers proxy queries from a set of *_proxy environment variables,
 * and then NetworkTransferControl fetching through a local test proxy. ProxyFor builds a factory
 * over a given QProcessEnvironment and reduces its first answer to "host:port", or "" for a direct
 * connection. Each table row can therefore state a scheme rule, a no_proxy match or a default port
 * as one string. The second test changes the real process environment with ScopedEnv, builds the
 * control inside each scope so that it sees those values, and lets the scope restore the variables
 * on leaving.
 */
#include "platform/http/env_proxy_factory.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/http/network_transfer_control.h"
#include "support/fetch_text.h"
#include "support/http_test_server.h"
#include "support/scoped_env.h"

namespace kelvane {
namespace {

using testing::FetchText;
using testing::FetchToFile;

// Starts from an empty environment rather than the process's, so only the listed variables exist
// and nothing set on the machine running the test leaks into a case.
QProcessEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> values) {
  QProcessEnvironment env;
  for (const auto& [name, value] : values) env.insert(name, value);
  return env;
}

// "" when the query goes direct, else "host:port" of the proxy.
std::string ProxyFor(const QProcessEnvironment& env, const char* url) {
  EnvProxyFactory factory(env);
  const QList<QNetworkProxy> proxies = factory.queryProxy(QNetworkProxyQuery(QUrl(url)));
  // An empty list and a NoProxy entry both mean a direct connection, so either answer compares
  // equal to "".
  if (proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy) return "";
  return QStringLiteral("%1:%2").arg(proxies.first().hostName()).arg(proxies.first().port())
      .toStdString();
}

TEST(EnvProxyFactory, ChoosesTheProxyBySchemeAndHonoursNoProxy) {
  const auto both = Env({{"http_proxy", "http://web.proxy:3128"},
                         {"https_proxy", "tls.proxy:8443"},
                         {"no_proxy", "localhost, .intra.example,direct.example:8080"}});
  const struct {
    QProcessEnvironment env;
    const char* url;
    std::string proxy;
  } cases[] = {
      {both, "http://host.example/a.gif", "web.proxy:3128"},
      {both, "https://host.example/a.gif", "tls.proxy:8443"},
      {both, "HTTP://HOST.EXAMPLE/", "web.proxy:3128"},
      {both, "http://localhost:8000/", ""},
      {both, "http://a.b.intra.example/", ""},         // a sub-domain of a listed domain
      {both, "http://intra.example/", ""},             // the domain itself
      {both, "http://notintra.example/", "web.proxy:3128"},  // a suffix is not a domain
      {both, "http://direct.example/", ""},            // the port of an entry is ignored
      {Env({{"http_proxy", "p:1"}, {"no_proxy", "*"}}), "http://any.example/", ""},
      {Env({{"http_proxy", "p"}}), "http://x.example/", "p:1080"},  // default port
      {Env({{"HTTP_PROXY", "evil:1"}}), "http://x.example/", ""},  // set by CGI requests
      {Env({{"all_proxy", "all:9"}}), "https://x.example/", "all:9"},
      {Env({{"http_proxy", "p:1"}}), "https://x.example/", ""},  // not taken for https
      {Env({}), "http://x.example/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProxyFor(c.env, c.url), c.proxy) << c.url;
  }
}

using testing::ScopedEnv;

TEST(TransferControlProxy, UsesTheProxyTheEnvironmentNames) {
  testing::HttpTestServer server;
  testing::HttpTestProxy proxy;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  ASSERT_TRUE(proxy.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", "<html>through</html>");

  {
    ScopedEnv http_proxy("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.Port()));
    // no_proxy is set empty, so any value the machine holds cannot send this request around the
    // proxy.
    ScopedEnv no_proxy("no_proxy", "");
    NetworkTransferControl control;
    EXPECT_EQ(FetchText(control, server.Url("/page.html")), QStringLiteral("<html>through</html>"));
    EXPECT_TRUE(proxy.Forwarded(QStringLiteral("/page.html")));
    QTemporaryDir dir;
    // The chunked 70000-byte file checks that a body with no announced length, written to disk,
    // also goes through the proxy.
    EXPECT_TRUE(FetchToFile(control, server.Url("/chunked/70000"), dir.filePath("x")));
    EXPECT_EQ(QFileInfo(dir.filePath("x")).size(), 70000);
    EXPECT_TRUE(proxy.Forwarded(QStringLiteral("/chunked/70000")));
  }
  {
    ScopedEnv http_proxy("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.Port()));
    ScopedEnv no_proxy("no_proxy", "127.0.0.1");
    NetworkTransferControl control;
    EXPECT_FALSE(FetchText(control, server.Url("/page.html?direct")).isEmpty());
    // The "?direct" query keeps this path distinct from the one forwarded in the first block, so
    // Forwarded cannot match that earlier request.
    EXPECT_FALSE(proxy.Forwarded(QStringLiteral("/page.html?direct"), 300));
  }
}

}  // namespace
}  // namespace kelvane
