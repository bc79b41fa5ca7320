// The translations window: adding translations from the signed list, over the console.
#include "app/scripture/translations/manage_translations_view.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/scripture/deck/scripture_deck_model.h"
#include "models/scripture/packs/translation_packs_model.h"

namespace qlm::wiring {

namespace {
constexpr int translationsDialogWidth = 760;
}

// Needs the scripture deck and the live model to exist already, as both are dereferenced without a
// check. The callbacks and the followed default are in place before `start`, so a change reported
// as soon as the model runs already reaches the deck.
void buildTranslations(Application& app) {
  ScriptureDeckModel& deck = *app.models.scriptureDeck;
  TranslationPacksModel* packs = app.models.translationPacks = app.own<TranslationPacksModel>(app.core);
  packs->onShelfChanged = [&deck] { deck.reloadTranslations(); };
  packs->onSetDefault = [&deck](const QString& code) { deck.setTranslation(code); };
  packs->followDefault(deck.translation);
  app.start(packs, "translation packs did not subscribe");
  app.models.live->state.onAir.observe(packs, [packs](const std::optional<pb::OnAir>& onAir) { packs->setOnAir(onAir); });
}

// Runs after `buildTranslations`, whose model it dereferences. The model's own `isOpen` decides
// whether the sheet shows, so cancelling and being displaced must both close the model; otherwise
// it would still count as open with its sheet gone.
void mountTranslations(Application& app) {
  TranslationPacksModel& packs = *app.models.translationPacks;
  OverlayHost& overlays = app.window().overlays;
  overlays.define(ConsoleOverlay::translations, {.content = [&packs] { return manageTranslationsView(packs); },
                                                 .sheetWidth = translationsDialogWidth,
                                                 .onCancel = [&packs] { packs.close(); },
                                                 .onDisplaced = [&packs] { packs.close(); },
                                                 .coversColumn = true});
  overlays.showWhile(ConsoleOverlay::translations, [&packs] { return packs.isOpen(); });
}

}  // namespace qlm::wiring
