#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

#include "core/shell/operation_result.h"

namespace kelvane {

struct RunState;
class AddressBox;
class ElementList;
class HarvestView;
class PageFetch;
struct FetchedPage;
class StatusModel;

// The page scan: finds the addresses that the page source refers to, by
// eight textual passes over the source, and lists those of wanted types.
class PageScan {
 public:
  using WantedType = std::function<QString(const QString&)>;

  struct Context {
    RunState& run;
    StatusModel& status;
    ElementList& elements;
    HarvestView& view;
    PageFetch& fetch;
    AddressBox& address_box;  // its text is the base of relative references
    WantedType wanted_type;   // the catalogue's GetWantedType
  };

  explicit PageScan(Context context) : c_(std::move(context)) {}

  // Fetches the page source of a web address, then runs the eight passes;
  // how the fetch ended (a local page's source is already in the run).
  OperationResult ScanDocument();
  // One pass for one attribute name, given in upper case.
  void extract(const QString& category, const QString& attribute);

  // 0: let the event loop run after every match; otherwise at most once per
  // so many milliseconds.
  void SetYieldInterval(int milliseconds) { yield_interval_ms_ = milliseconds; }
  // What the programs use: letting the event loop run after every match costs
  // more than the match itself on long pages, and once a millisecond keeps a
  // window just as live.
  static constexpr int kProgramYieldMilliseconds = 1;

 private:
  void TakeValue(QStringView value);
  void TakeFinalAddress(const QString& final_address);
  // The status line at the end of a scan: done, or why the page gave nothing.
  QString EndText(const FetchedPage& fetched) const;
  void YieldAfterMatch();

  Context c_;
  int yield_interval_ms_ = 0;
  QElapsedTimer since_yield_;
};

}  // namespace kelvane
