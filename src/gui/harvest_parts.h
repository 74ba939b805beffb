#pragma once

#include "core/harvest/address_box.h"
#include "core/harvest/connector.h"
#include "core/harvest/element_list.h"
#include "core/harvest/element_list_events.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "gui/web_engine_browser.h"

namespace kelvane {

class FrmMain;
class HarvestBinding;
class HttpClient;
class SetupStateOwner;
class ShellController;
class TransferControl;
struct Workspace;

// The page harvest of the program, put together over the main window: the
// elements list, the address box, the connect step with the browser, the page
// scan, and their binding to the window's widgets.
class HarvestParts {
 public:
  // `elements` is the run's elements list over workspace.elements_list, shared with the crawler.
  HarvestParts(FrmMain& window, ShellController& shell, Workspace& workspace,
               ElementList& elements, SetupStateOwner& setup_state, TransferControl& transfer,
               HttpClient& http);
  ~HarvestParts();
  HarvestParts(const HarvestParts&) = delete;
  HarvestParts& operator=(const HarvestParts&) = delete;

  ElementList& elements;
  AddressBox address_box;
  HarvestView view;
  PageFetch fetch;
  PageScan scan;
  WebEngineBrowser browser;
  Connector connector;
  ElementListEvents list_events;
  HarvestBinding* binding;  // owned by the window

 private:
  ShellController& shell_;
};

}  // namespace kelvane
