#pragma once

#include <QString>
#include <functional>

#include "core/run/twips.h"

namespace kelvane {

class ElementTable;
class Prompter;
class RowList;
class SettingsStore;

// Find in the elements list: rows whose text holds the search text, letter
// case ignored, from the search position on. One at a time, the hit replaces
// the selection; with find all, every hit is added to it. The first hit
// becomes the current row.
class Finder {
 public:
  // `list_visible` tells whether the elements list is shown; a hidden list
  // matches nothing. The search text starts as the last one stored.
  Finder(RowList& rows, Prompter& prompter, SettingsStore& settings,
         std::function<bool()> list_visible);

  // Searches the rows as the table shows them (its filter and order);
  // without it, the list's own order.
  void SetShownRows(const ElementTable* shown) { shown_ = shown; }

  // True when at least one row was selected; otherwise the not-found message,
  // and the search starts again at the top. An empty text does nothing.
  bool FindText(const QString& text);
  // Find Next: searches on for the search text.
  void FindNext() { FindText(search_text_); }

  const QString& SearchText() const { return search_text_; }
  // The search text as typed; stored at once.
  void SetSearchText(const QString& text);
  // The shown position the next search starts at.
  int SearchStart() const { return search_start_; }

  bool FindAll() const;
  void SetFindAll(bool find_all);
  void SaveFindAll();

 private:
  RowList& rows_;
  Prompter& prompter_;
  SettingsStore& settings_;
  std::function<bool()> list_visible_;
  const ElementTable* shown_ = nullptr;
  bool find_all_ = false;  // FIND ALL: every match selected at once
  QString search_text_;
  int search_start_ = 0;
};

// The find window's rules; the window shows them and forwards its gestures.
class FindWindowLogic {
 public:
  static constexpr double kWidth = 3270;
  static constexpr double kHeight = 1485;
  static constexpr double kOffset = 500;

  explicit FindWindowLogic(Finder& finder) : finder_(finder) {}

  // Where the window opens: 500 twips right of and below the main window's
  // top-left corner.
  static TwipRect Placement(const TwipRect& main_window);

  QString InitialText() const;
  bool InitialFindAll() const;
  void TextChanged(const QString& text);
  void FindAllClicked(bool checked);
  // OK (or Next): searches; true when the window is to close.
  bool OkClicked(const QString& text);
  // "OK", and "Next" once a search has found something and the window stays.
  const QString& OkCaption() const { return ok_caption_; }
  void Closing();

 private:
  Finder& finder_;
  QString ok_caption_ = QStringLiteral("OK");
};

}  // namespace kelvane
