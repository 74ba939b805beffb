/*
 * Assembles the program's engine. The constructor builds each part from the shell's services and
 * from parts built before it, then links them through setters and callbacks. Many callbacks
 * capture this and reach crawler, sizes, session or transfer only when called, so they always read
 * current state. One trust object, session and set of logins are shared by pointer among the page
 * fetch, the crawl client, the size check's clients, the FTP clients and the parallel retrieval's
 * controls. Commands are attached last, once every link is in place.
 */
#include "engine/engine.h"

#include <memory>

#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"
#include "core/setup/setup_controller.h"
#include "core/setup/setup_state.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

Engine::Engine(const EngineFace& face)
    : shell(face.shell),
      trust([&settings = face.shell.Settings()] { return settings.extra_certificates; }),
      elements(workspace.elements_list, face.type_icons, shell.Status()),
      fetch(shell.RunningOperations(), shell.Settings(), transfer),
      scan(PageScan::Context{shell.RunningOperations(), shell.Settings(), shell.Page(),
                             shell.Status(), elements, view, fetch, address_box,
                             [&setup_state = face.setup_state](const QString& type) {
                               // The lambda holds a reference to the face's setup state, so that
                               // state must outlive every call the scan makes.
                               return setup_state.GetWantedType(type);
                             }}),
      crawler(CrawlContext{shell.RunningOperations(), shell.Settings(), shell.Status(),
                           shell.Buttons(), workspace, elements, shell.Prompts(), crawl_client,
                           [&setup_state = face.setup_state](const QString& name) {
                             return setup_state.GetWantedType(name);
                           },
                           [this] { return Connections(); }, [this] { return MakeFtpClient(); }}),
      ftp_sessions([this] { return MakeFtpClient(); }),
      sizes(shell.RunningOperations(), shell.Settings(), shell.Buttons(), shell.Status(),
            workspace.elements_list, http,
            ElementSizes::FtpSizes{[this](const QString& address) {
                                     // FTP sizes come from the crawler's directory listings rather
                                     // than from a new request.
                                     return crawler.Parser().Listed(address).size;
                                   },
                                   ftp_sessions, workspace.ftp_credentials}),
      connector(Connector::Context{shell, elements, address_box, view, scan, fetch, face.browser,
                                   http, crawler, sizes}),
      preview(shell.Settings(), shell.Store()),
      parallel(ParallelRetrieval::Parts{shell.RunningOperations(), shell.Settings(),
                                        shell.Status(), workspace.ftp_credentials, ftp_sessions,
                                        [this] {
                                          // The limits of the page fetch's control hold for
                                          // every file's.
                                          auto control = std::make_unique<NetworkTransferControl>();
                                          // Each control copies the page fetch's limits when it is
                                          // made. A later LimitServerWaits therefore reaches
                                          // controls made after it, not ones already handed out.
                                          control->SetLimits(transfer.Limits());
                                          control->SetTrust(&trust);
                                          // Unlike the page fetch, each file's request names the
                                          // referring page.
                                          control->SetSession(&session, /*with_referer=*/true);
                                          control->SetLogins(&http_logins);
                                          return control;
                                        }}),
      queue(RetrievalQueue::Parts{shell.Settings(), shell.Status(), shell.Buttons(),
                                  shell.Prompts(), workspace, preview, parallel,
                                  [this] { return Connections(); },
                                  [this](const QString& address) {
                                    return crawler.Parser().Listed(address);
                                  }}),
      list_events(shell, workspace.elements_list, queue),
      connections_override_(face.connections_override) {
  // Gives the elements the same FTP credentials that the size check and parallel retrieval use.
  elements.SetLogins(&workspace.ftp_credentials);
  ShowElementFacts();
  crawl_client.SetTrust(&trust);
  transfer.SetTrust(&trust);
  // HTTP login questions go to the user through the shell's prompts; why_not carries the reason
  // for a refusal back.
  http_logins.SetAsker(
      [&prompts = shell.Prompts()](const LoginQuestion& question, QString* why_not) {
        return prompts.AskLogin(question, why_not);
      });
  transfer.SetLogins(&http_logins);
  SettingsStore& store = shell.Store();
  // Trusted fingerprints are read from and written back to the settings store, so certificates
  // accepted once stay trusted.
  trust.SetFingerprintStore(
      [&store] { return store.Read(kKeyTrustedCertificates, kDefaultTrustedCertificates); },
      [&store](const QString& trusted) { store.Write(kKeyTrustedCertificates, trusted); });
  // Without this flag no asker is set, and the trust object gets no way to ask the user about a
  // certificate.
  if (face.ask_to_trust_certificates) {
    trust.SetAsker([&prompts = shell.Prompts()](const QString& question) {
      return prompts.Message(question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
    });
  }
  http.SetTrust(&trust);
  // The elements' requests name the page they were found on; the page's own fetch does not.
  session.SetReferringPage([this] { return shell.Page().address; });
  transfer.SetSession(&session, /*with_referer=*/false);
  http.SetSession(&session);
  // Forgetting logins clears cookies, FTP credentials and HTTP logins together, in this order.
  logins.AddForgetter([this] { session.Cookies().Clear(); });
  logins.AddForgetter([this] { workspace.ftp_credentials.Clear(); });
  logins.AddForgetter([this] { http_logins.Forget(); });
  scan.SetSliceMilliseconds(PageScan::kProgramSliceMilliseconds);
  // Zero or negative values keep each part's own default waits.
  if (face.server_wait_seconds > 0) LimitServerWaits(face.server_wait_seconds);
  sizes.SetConnections([this] { return Connections(); }, [this] {
    // Each size-check client copies http's answer timeout when it is made. Because
    // LimitServerWaits sets that timeout on http, later clients pick up the new limit.
    auto client = std::make_unique<NetworkHttpClient>();
    client->SetAnswerTimeoutSeconds(http.AnswerTimeoutSeconds());
    client->SetTrust(&trust);
    client->SetSession(&session);
    return client;
  });
  connector.AttachCommands();
}

// What the elements table shows beyond a row's own fields: the crawl's listing
// time and size, and why the size check found no size.
void Engine::ShowElementFacts() {
  ElementTable& table = workspace.elements_table;
  elements.SetShownRows(&table);
  list_events.SetShownRows(&table);
  table.SetModifiedTime(
      [this](const QString& address) { return crawler.Parser().Listed(address).modified; });
  table.SetListedSize(
      [this](const QString& address) { return crawler.Parser().Listed(address).size; });
  table.SetUnknownSizeReason([this](const QString& address) {
    // Scans the whole list for each shown row and takes the first entry with that address.
    for (const ElementSizes::UnknownSize& unknown : sizes.UnknownSizes())
      if (unknown.address == address) return unknown.reason;
    // Addresses that the size check has not reported on show this text.
    return QStringLiteral("Not checked yet");
  });
}

// One limit for every wait on a server's answer, so that a face can shorten all of them.
void Engine::LimitServerWaits(int seconds) {
  HttpExchange::Limits limits = transfer.Limits();
  // For example, 30 seconds gives a head timeout of 30000 ms.
  limits.head_timeout_ms = seconds * 1000;
  transfer.SetLimits(limits);  // the retrieval's controls take the same
  http.SetAnswerTimeoutSeconds(seconds);  // the size check's further clients take the same
  parallel.SetTimeoutSeconds(seconds);
  crawler.SetWaitLimitSeconds(seconds);
}

std::unique_ptr<FtpClient> Engine::MakeFtpClient() const {
  auto client = std::make_unique<FtpEngine>();
  client->SetTrust(&trust);
  return client;
}

int Engine::Connections() const {
  // A positive override from the face wins; 0 or less falls back to the stored per-server setting.
  return connections_override_ > 0 ? connections_override_ : ConnectionsPerServer(shell.Store());
}

}  // namespace kelvane
