// The scripture deck, its verses in the preview queue, and the library's passages.
#include "app/library/dock/companion_dock_controller.h"
#include "app/scripture/deck/scripture_deck.h"
#include "app/scripture/passage/passage_presenter.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "models/live/live_model.h"
#include "models/preview/queue/preview_queue_model.h"
#include "models/scripture/packs/translation_packs_model.h"
#include "models/scripture/passage/passage_list_model.h"

namespace qlm::wiring {
namespace {

// Points the deck at the reading of the row that was selected. A row with no item, or an item
// without a reference such as a song, leaves both the deck and the dock as they were.
void followPlaylistReadings(Application& app) {
  ScriptureDeckModel& deck = *app.models.scriptureDeck;
  app.serviceRowSelected.connect(&deck, [&](int row) {
    const ServiceItem item = itemAt(app.models.live->playlist.items(), row);
    if (!item || !item->reference) return;
    deck.followPlaylistItem(*item->reference, item->title);
    app.panes.dock->showDeck(DockDeck::scripture, false);
  });
}

// Mirrors the deck's verses into the preview queue and sends a verse taken there back to the deck
// to go live.
void queueSelectedVerses(ScriptureDeckModel& deck, PreviewQueueModel& queue,
                         const CompanionDockController& dock) {
  watch(&deck, [&] {
    auto rows = deck.queueRows();
    // Worked out before the rows are moved away below. Three verses select row 0; no verses select
    // nothing, rather than a row that does not exist.
    const auto selected = rows.empty() ? std::nullopt : std::optional(0);
    queue.scriptureQueue = {std::move(rows), selected};
  });
  deck.queueChanged.connect(&queue, [&] {
    // A change in the deck counts as a pick only while the scripture deck is the one showing in
    // the dock.
    if (dock.deck() == DockDeck::scripture) queue.noteScripturePicked();
  });
  queue.onTakeVerse = [&](int verseRow) { deck.takeLive(verseRow); };
}

// The hooks are set before open(), so a refusal during opening has somewhere to go. If opening
// fails, the editor is destroyed here and the caller gets a null subject.
InlineEditors::Subject openPassage(Application& app, std::uint64_t passage, std::uint64_t themePlaylist) {
  auto editor = std::make_unique<PassageEditorModel>(app.core, passage, themePlaylist);
  editor->onRefusal = app.reportRefusal;
  editor->playlistWriter = [&app](std::uint64_t added) { return app.models.live->editor.addPassage(added); };
  return editor->open() ? std::make_shared<PassagePresenter>(std::move(editor)) : nullptr;
}

}  // namespace

void buildScripture(Application& app) {
  PassageListModel* passages = app.models.passageList = app.own<PassageListModel>(app.core);
  passages->onRefusal = app.reportRefusal;
  app.start(passages, "passage list did not subscribe");

  const LiveModel& live = *app.models.live;
  ScriptureDeckModel* deck = app.models.scriptureDeck = app.own<ScriptureDeckModel>(app.core);
  deck->onAir = [&live] { return live.state.onAir(); };
  live.playlist.items.observe(deck, [deck](const ServiceItems& items) { deck->setPlan(items); });
}

void mountScripture(Application& app) {
  ScriptureDeckModel& deck = *app.models.scriptureDeck;
  CompanionDockController& dock = *app.panes.dock;
  auto* scripture = app.panes.scriptureDeck = app.own<ScriptureDeck>(deck, dock);
  // The packs model may be absent; onManage is then left as it was.
  if (TranslationPacksModel* packs = app.models.translationPacks) scripture->onManage = [packs] { packs->open(); };
  dock.install(DockDeck::scripture, *scripture);
  followPlaylistReadings(app);
  queueSelectedVerses(deck, *app.models.previewQueue, dock);
  // bind_front stores its arguments by value, so std::ref is what keeps the factory on the one
  // Application. The caller supplies the passage and the theme playlist.
  app.panes.selection->editors.makePassageEditor = std::bind_front(openPassage, std::ref(app));
}

}  // namespace qlm::wiring
