#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/harvest/page_fetch.h"
#include "core/run/operation.h"
#include "core/run/operation_result.h"

namespace kelvane {

struct CurrentPage;
struct UserSettings;
class AddressBox;
class ElementList;
class HarvestView;
class PassValues;
class StatusModel;

// The page scan: finds the addresses that the page source refers to, by
// eight textual passes over the source, and lists those of wanted types. A web
// page's source is fetched first (a local page's is already in the run). The
// passes run in slices on the event loop, so the window stays live through a
// large page; Finished says how the fetch ended.
class PageScan : public Operation {
  Q_OBJECT

 public:
  using WantedType = std::function<QString(const QString&)>;

  struct Context {
    Operations& operations;
    const UserSettings& settings;
    CurrentPage& page;
    StatusModel& status;
    ElementList& elements;
    HarvestView& view;
    PageFetch& fetch;
    AddressBox& address_box;  // its text is the base of relative references
    WantedType wanted_type;   // the catalogue's GetWantedType
  };

  explicit PageScan(Context context, QObject* parent = nullptr);
  ~PageScan() override;

  // How long one slice of a pass may run before the event loop gets its turn.
  void SetSliceMilliseconds(int milliseconds) { slice_ms_ = milliseconds; }
  // What the programs use: a slice per match costs more than the match itself
  // on long pages, and a millisecond keeps a window just as live.
  static constexpr int kProgramSliceMilliseconds = 1;

 protected:
  void Begin() override;
  void Halt() override;

 private:
  void OnFetched(const OperationResult& result);
  void BeginPasses();
  void BeginPass();
  void ScanSlice();
  void EndScan();
  void TakeValue(QStringView value);
  void TakeFinalAddress(const QString& final_address);
  // The status line at the end of a scan: done, or why the page gave nothing.
  QString EndText() const;

  Context c_;
  int slice_ms_ = 0;
  QTimer slice_timer_;
  QString page_;       // the source the passes read
  QString attribute_;  // of the current pass
  FetchedPage fetched_;
  int pass_ = 0;
  std::unique_ptr<PassValues> values_;
};

}  // namespace kelvane
