#include "core/outputs/finder.h"

#include "core/lists/element_table.h"
#include "core/lists/row_list.h"
#include "core/run/busy_pointer.h"
#include "core/run/prompter.h"
#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"

namespace kelvane {

Finder::Finder(RowList& rows, Prompter& prompter, SettingsStore& settings,
               std::function<bool()> list_visible)
    : rows_(rows), prompter_(prompter), settings_(settings), list_visible_(std::move(list_visible)) {
  // A user expects the last search back, and the FIND ALL box as it was left.
  search_text_ = settings_.Read(kKeyLastFind, QString());
  ConvertFlag(settings_.Read(kKeyFindAll, kDefaultFindAll), &find_all_);
}

bool Finder::FindText(const QString& text) {
  if (text.isEmpty()) return false;
  bool found = false;
  {
    BusyPointer pointer;
    const bool visible = !list_visible_ || list_visible_();
    // Find all looks through the whole list, whatever an earlier search left.
    const int shown_count = shown_ ? shown_->ShownCount() : rows_.Count();
    for (int position = find_all_ ? 0 : search_start_; visible && position < shown_count;
         ++position) {
      const int row = shown_ ? shown_->ListRow(position) : position;
      if (!rows_.ShownText(row).contains(text, Qt::CaseInsensitive)) continue;
      // One at a time, a hit replaces the selection: F2 must not retrieve
      // rows found earlier. Find all adds every hit to it.
      if (!find_all_) rows_.DeselectAll();
      rows_.SetSelected(row, true);
      if (!found) rows_.SetCurrentRow(row);  // the view scrolls to the current row
      search_start_ = position + 1;
      found = true;
      if (!find_all_) break;
    }
  }
  if (found) return true;
  prompter_.Critical(QStringLiteral("Search text not found."));
  search_start_ = 0;
  return false;
}

void Finder::SetSearchText(const QString& text) {
  search_text_ = text;
  settings_.Write(kKeyLastFind, text);
}

bool Finder::FindAll() const { return find_all_; }

void Finder::SetFindAll(bool find_all) { find_all_ = find_all; }

void Finder::SaveFindAll() { settings_.Write(kKeyFindAll, FlagText(find_all_)); }

TwipRect FindWindowLogic::Placement(const TwipRect& main_window) {
  return TwipRect{main_window.left + kOffset, main_window.top + kOffset, kWidth, kHeight};
}

QString FindWindowLogic::InitialText() const { return finder_.SearchText(); }

bool FindWindowLogic::InitialFindAll() const { return finder_.FindAll(); }

void FindWindowLogic::TextChanged(const QString& text) { finder_.SetSearchText(text); }

void FindWindowLogic::FindAllClicked(bool checked) { finder_.SetFindAll(checked); }

bool FindWindowLogic::OkClicked(const QString& text) {
  if (!finder_.FindText(text) || finder_.FindAll()) return true;
  ok_caption_ = QStringLiteral("Next");
  return false;
}

void FindWindowLogic::Closing() { finder_.SaveFindAll(); }

}  // namespace kelvane
