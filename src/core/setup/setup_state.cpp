/*
 * Builds the Setup dialog's state on demand: SetupStateOwner::Get makes a SetupState, whose
 * constructor loads the catalogue at once, then hands it the remembered glyphs and runs the load
 * step.
 */
#include "core/setup/setup_state.h"

#include "core/run/program_folder.h"

namespace kelvane {

SetupState::SetupState(const Operations& operations, const QString& catalogue_path,
                       const QString& edit_path)
    : catalogue_(operations, catalogue_path, edit_path) {
  catalogue_.LoadCatalogue();
}

SetupStateOwner::SetupStateOwner(const Operations& operations, QString catalogue_path)
    : operations_(operations), catalogue_path_(std::move(catalogue_path)) {}

// Only the first call after construction or after Discard makes a state; later calls return that
// same one.
SetupState& SetupStateOwner::Get() {
  if (!state_) {
    if (catalogue_path_.isEmpty()) {
      // Looked up afresh each time: the first edit may have made the user's copy.
      const ProgramPlaces places = ProgramPlaces::Current();
      state_ = std::make_unique<SetupState>(operations_, places.CatalogueFile(),
                                            places.CatalogueEditFile());
    } else {
      state_ = std::make_unique<SetupState>(operations_, catalogue_path_);
    }
    state_->Catalogue().SetGlyphs(not_wanted_glyph_, wanted_glyph_);
    if (load_step_) load_step_();
  }
  return *state_;
}

// The glyphs are kept in the owner so that a state made later by Get receives them too, and a
// state that exists now is updated at once.
void SetupStateOwner::SetGlyphs(const QVariant& not_wanted, const QVariant& wanted) {
  not_wanted_glyph_ = not_wanted;
  wanted_glyph_ = wanted;
  if (state_) state_->Catalogue().SetGlyphs(not_wanted, wanted);
}

}  // namespace kelvane
