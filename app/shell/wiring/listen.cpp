// Listen: its two models, its place in the dock under the scripture deck, the set-up dialog over
// the console, its settings pane and its rows in the command palette's settings search.
#include "app/kit/popups/file_chooser.h"
#include "app/kit/system/system_microphone_access.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/listen/listen_dock_style.h"
#include "app/listen/listen_settings_section.h"
#include "app/listen/listen_setup_view.h"
#include "app/listen/listen_slot_view.h"
#include "app/scripture/deck/scripture_deck.h"
#include "app/shell/window/settings_overlay.h"
#include "app/shell/wiring/wiring.h"
#include "models/commands/command_palette_model.h"
#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"
#include "models/live/live_model.h"
#include "models/scripture/deck/scripture_deck_model.h"

namespace qlm::wiring {
namespace {

constexpr auto folderPrompt = "Choose the folder that holds Listen's speech files.";

// Runs after the model that published has finished its own update.
void later(QObject* context, std::function<void()> work) {
  // A queued call waits for the event loop of the context's thread, even when made from that same
  // thread. If the context is destroyed before then, Qt drops the call.
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

// What the strip's rows do in the dock: preview in the scripture deck, take live, add to the
// playlist, each as the dock's present host wants it.
void connectStrip(Application& app, HeardStripModel& heard) {
  CompanionDockController& dock = *app.panes.dock;
  ScriptureDeckModel& deck = *app.models.scriptureDeck;
  LiveModel& live = *app.models.live;
  // The deck opens the passage before the caption is put into the search field and the field takes
  // the focus. The caption is mirrored, so it does not count as typed search text.
  heard.preview = [&dock, &deck](const pb::ScriptureRef& reference, const QString& caption) {
    deck.open(reference, caption);
    dock.search.mirror(caption);
    dock.search.focus();
  };
  // Three cases. A host that takes single hits gets the reference, and the call counts as done. A
  // host that takes only verses makes this return false, so nothing goes live behind its back.
  // With neither, the deck fires the reference and its result is returned.
  heard.fire = [&dock, &deck](const pb::ScriptureRef& reference) {
    const DeckHostActions host = dock.hostActions();
    if (host.commitHit) {
      host.commitHit(reference);
      return true;
    }
    if (host.commitVerses) return false;
    return deck.fire(reference);
  };
  heard.add = [&dock, &live](const pb::ScriptureRef& reference) {
    // The callback is copied before it is called, so it stays alive even if the commit changes the
    // dock's host actions. Without such a host the reference goes to the playlist as a list of
    // one.
    if (const auto commitHit = dock.hostActions->commitHit) {
      commitHit(reference);
      return true;
    }
    return live.editor.addScriptures({reference});
  };
  // The strip reads the translation back from the deck through the callback it got in buildListen.
  // Telling it at once would have it read while the deck is still publishing the change.
  deck.translation.onChange(&heard, [&heard] { later(&heard, [&heard] { heard.translationChanged(); }); });

  ScriptureDeck& scripture = *app.panes.scriptureDeck;
  // Lets the scripture deck act on the strip's suggestions without holding the strip's model;
  // heard must outlive the deck's use of these callbacks.
  scripture.suggestions = {.takeArmed = [&heard] { return heard.takeArmed(); },
                           .dismissArmed = [&heard] { return heard.handleEscape(); },
                           .disarm = [&heard] { heard.disarm(); },
                           .captions = [&heard] {
                             std::vector<QString> shown;
                             for (const HeardSuggestion& suggestion : heard.suggestions()) {
                               // A pick counts only if it points at a candidate. With 3
                               // candidates, picks 0 to 2 give a caption, while 3 or a negative
                               // pick leaves the suggestion out of the list.
                               if (suggestion.pick >= 0 && std::size_t(suggestion.pick) < suggestion.candidates.size())
                                 shown.push_back(suggestion.candidates[std::size_t(suggestion.pick)].caption);
                             }
                             return shown;
                           }};
}

// The model's isDialogOpen governs the overlay. Cancelling and being displaced both call
// closeSetup, so that the model learns that its dialog is gone.
void mountSetup(Application& app, ListenModel& listen) {
  MainWindowController& window = app.window();
  const ListenFolderChooser chooser = [&window](std::function<void(const QString&)> done) {
    ui::chooseFolder(window.widget(), {.title = folderPrompt, .acceptTitle = "Import"}, std::move(done));
  };
  window.overlays.define(ConsoleOverlay::listenSetup,
                         {.content = [&listen, chooser] { return listenSetupView(listen, chooser); },
                          .sheetWidth = listenSetupWidth,
                          .onCancel = [&listen] { listen.closeSetup(); },
                          .onDisplaced = [&listen] { listen.closeSetup(); }});
  window.overlays.showWhile(ConsoleOverlay::listenSetup, listen.isDialogOpen);
}

void offerSettings(Application& app, ListenModel& listen) {
  app.panes.settings->addPane(listenPane(listen));
  listen.onOpenSettings = [&app] { app.panes.settings->open({SettingsPane::listen}); };
  // The rows are appended to the palette's sources, which buildCommands must have created.
  // connectPalette does not assign sources.settings, so mountListen and mountCommands may run in
  // either order.
  app.models.palette->sources.settings.push_back(
      {.rows = [&listen] { return listen.settingsSearchRows(); },
       .flip = [&listen](const QString& id) -> std::optional<QString> {
         const SettingsFlip flip = listen.flipSetting(id);
         // A returned string is the reason for a refusal; an empty optional means that the flip
         // was not refused.
         if (flip.kind == SettingsFlip::Kind::refused) return flip.reason;
         return std::nullopt;
       }});
}

}  // namespace

// Needs the live model and the scripture deck to be set already. The handlers and the on-air state
// are in place before the two models start, so their first updates find them ready.
void buildListen(Application& app) {
  Models& models = app.models;
  auto* microphone = app.own<SystemMicrophoneAccess>();
  ListenModel* listen = models.listen = app.own<ListenModel>(app.core, *microphone, app.preferences);
  ScriptureDeckModel* deck = models.scriptureDeck;
  // QPointer turns null when the deck is destroyed, so the strip then gets an empty translation
  // and not a dangling pointer.
  HeardStripModel* heard = models.heard =
      app.own<HeardStripModel>(app.core, [deck = QPointer(deck)] { return deck ? deck->translation() : QString(); });
  listen->onTurnedOff = [heard] { heard->clear(); };

  LiveModel& live = *models.live;
  // stateApplied tells only of states applied from now on, so the present one is passed by hand
  // first.
  listen->setOnAir(live.state.isServiceOnWall());
  live.stateApplied.connect(listen, [listen, &live] { listen->setOnAir(live.state.isServiceOnWall()); });

  app.start(listen, "Listen did not subscribe");
  app.start(heard, "heard strip did not subscribe");
}

// The dock state must exist before the slot view that takes it. Panes, palette and models have to
// be built by now, since the helpers dereference them directly.
void mountListen(Application& app) {
  ListenModel& listen = *app.models.listen;
  HeardStripModel& heard = *app.models.heard;
  CompanionDockController& dock = *app.panes.dock;

  // Only what the operator typed folds the strip: a caption that a preview or the deck put in the
  // field is no search.
  auto* dockState = app.own<ListenDockState>();
  watch(dockState, [dockState, &dock] { dockState->isSearching = dock.search.isTyped(); });
  connectStrip(app, heard);
  dock.mountListen(listenSlotView(listen, heard, *dockState));
  mountSetup(app, listen);
  offerSettings(app, listen);
}

}  // namespace qlm::wiring
