// The whole page scan, eight passes, on any page already read: every row
// comes from a value after an "=" and names an address.
#include <QCoreApplication>
#include <QEventLoop>

#include "core/harvest/address_box.h"
#include "core/harvest/current_page.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "fuzz_support.h"
#include "platform/http/network_transfer_control.h"

namespace {

// A type matches one of the listed extensions, in any case, and comes back as it was given. So
// ".GIF" gives ".GIF", while "gif" without the dot gives empty.
QString WantedType(const QString& type) {
  static const QStringList wanted = {".gif", ".zip", ".html", ".mail", ".jpg"};
  for (const QString& w : wanted)
    if (type.compare(w, Qt::CaseInsensitive) == 0) return type;
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::EnsureApplication();
  fuzz::Input input(data, size);
  const QString page = input.Text();

  // Every collaborator lives on the stack, so each input starts a scan with empty rows and fresh
  // settings.
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  current_page.address = QStringLiteral("file:///page.html");  // read already: nothing fetched
  current_page.source = page;
  StatusModel status;
  RowList rows;
  NoTypeIcons icons;
  ElementList elements(rows, icons, status);
  HarvestView view;
  NetworkTransferControl transfer;
  PageFetch fetch(operations, user_settings, transfer);
  AddressBox box;
  box.SetText(QStringLiteral("http://host.example/dir/page.html"));
  PageScan scan(PageScan::Context{operations, user_settings, current_page, status, elements, view,
                                  fetch, box, WantedType});
  // The program's own slice length is used, so the scan yields to the event loop as it does when
  // the program runs.
  scan.SetSliceMilliseconds(PageScan::kProgramSliceMilliseconds);
  bool ended = false;
  // The connection is made before Start, so a Finished sent during Start is not missed and the
  // loop below can end.
  QObject::connect(&scan, &PageScan::Finished, [&ended] { ended = true; });
  FUZZ_CHECK(scan.Start());
  // The scan ends by itself: no deadline but its own end.
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  // Each row comes from a value after an "=", so a page with no "=" must give zero rows.
  FUZZ_CHECK(rows.Count() <= page.count(u'='));
  // Rows must name an address, so none may be empty.
  for (int row = 0; row < rows.Count(); ++row) FUZZ_CHECK(!rows.Text(row).isEmpty());
  return 0;
}
