#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/run/operations.h"
#include "core/setup/file_type_catalogue.h"

namespace kelvane {

// What the Setup dialog holds while it exists, window or not: the file-type
// catalogue, loaded from its file when the state is made.
class SetupState {
 public:
  // `edit_path` empty: edits go back to `catalogue_path`.
  SetupState(const Operations& operations, const QString& catalogue_path,
             const QString& edit_path = QString());

  FileTypeCatalogue& Catalogue() { return catalogue_; }

 private:
  FileTypeCatalogue catalogue_;
};

// Makes the Setup dialog's state, hidden, the first time anything needs it
// (the first wanted-type test, the first-run e-mail prompt, the dialog itself)
// and discards it when the dialog closes; the next use loads it afresh. OK has
// written the edits to keep; discarding drops the others (Cancel).
class SetupStateOwner {
 public:
  // `catalogue_path` empty: the program's own catalogue (see ProgramPlaces).
  explicit SetupStateOwner(const Operations& operations, QString catalogue_path = QString());

  SetupState& Get();
  bool Exists() const { return state_ != nullptr; }
  void Discard() { state_.reset(); }

  // The wanted-type test of the page scan and the crawler.
  QString GetWantedType(const QString& text) { return Get().Catalogue().GetWantedType(text); }

  // The catalogue's two glyphs, applied to the state now and to every later one.
  void SetGlyphs(const QVariant& not_wanted, const QVariant& wanted);

  // Runs right after each new state is made, hidden or not: the rest of the
  // dialog's load that the run depends on (the destination directory).
  void SetLoadStep(std::function<void()> load_step) { load_step_ = std::move(load_step); }
  bool HasLoadStep() const { return bool(load_step_); }

 private:
  const Operations& operations_;
  QString catalogue_path_;
  QVariant not_wanted_glyph_;
  QVariant wanted_glyph_;
  std::unique_ptr<SetupState> state_;
  std::function<void()> load_step_;
};

}  // namespace kelvane
