#pragma once

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/http_logins.h"
#include "core/net/login_memory.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/shell/connector.h"
#include "core/shell/element_list_events.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"
#include "platform/http/web_session.h"
#include "platform/tls_trust.h"

namespace kelvane {

class Browser;
class SetupStateOwner;
class ShellController;
class TypeIcons;

// What differs between the window and kelvane-cli.
struct EngineFace {
  ShellController& shell;  // with the face's settings store, prompter and opener
  Browser& browser;
  TypeIcons& type_icons;
  SetupStateOwner& setup_state;  // the file-type catalogue the run reads
  // Connections per server for every crawl, size check and retrieval; 0 reads
  // the setting anew at each one (Setup may change it meanwhile).
  int connections_override = 0;
  // How long a silent server is waited for (a web answer's head, an FTP reply);
  // 0 keeps the program's own limit.
  int server_wait_seconds = 0;
  // Whether a certificate no authority vouches for is asked about (the window);
  // otherwise it is refused with its reason.
  bool ask_to_trust_certificates = false;
};

// The program's engine: the lists, the clients and the operations, each
// given the others it works with as it is built. Both faces bind to these
// objects; none of them is built elsewhere.
class Engine {
 public:
  explicit Engine(const EngineFace& face);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Connections per server for the operation that starts now.
  int Connections() const;

  ShellController& shell;
  TlsTrust trust;  // for every HTTPS and FTPS connection
  WebSession session;  // for every web request: the page fetch, the size check, the retrieval
  LoginMemory logins;  // "Forget cookies and logins"
  HttpLogins http_logins;  // of web servers, for this session
  Workspace workspace;
  ElementList elements;
  FtpEngine crawl_client;
  NetworkTransferControl transfer;
  NetworkHttpClient http;
  AddressBox address_box;
  HarvestView view;
  PageFetch fetch;
  PageScan scan;
  FtpCrawler crawler;
  FtpSessionPool ftp_sessions;  // the retrieval's, shared with the size check
  ElementSizes sizes;
  Connector connector;
  PreviewState preview;
  ParallelRetrieval parallel;
  RetrievalQueue queue;
  ElementListEvents list_events;

 private:
  void ShowElementFacts();
  void LimitServerWaits(int seconds);
  std::unique_ptr<FtpClient> MakeFtpClient() const;

  const int connections_override_;
};

}  // namespace kelvane
