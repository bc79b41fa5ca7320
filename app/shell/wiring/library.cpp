// The library's models, the dock with its decks, the trash, and the copied-library banner.
#include "app/commands/keyboard_surface.h"
#include "app/library/copied_root_view.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/dock/media_dock_deck.h"
#include "app/library/library_pane_controller.h"
#include "app/library/shows_deck_view.h"
#include "app/library/trash/trash_views.h"
#include "app/shell/wiring/wiring.h"
#include "models/library/folder/copied_root_model.h"
#include "models/library/library_view_model.h"
#include "models/library/trash/library_trash_model.h"
#include "models/live/live_model.h"
#include "models/show/show_thumbnails.h"
#include "models/song/song_picker_model.h"

namespace qlm::wiring {
namespace {

// Creates a model that takes only the core, and sets its refusal handler before starting it, so
// that a refusal during the start is already reported. buildLive must have filled
// app.reportRefusal by then.
template <class Model>
Model* startReporting(Application& app, std::string_view whatFailed) {
  auto* model = app.own<Model>(app.core);
  model->onRefusal = app.reportRefusal;
  app.start(model, whatFailed);
  return model;
}

// The trash model knows playlists only by id and asks these callbacks for the rest when it needs
// it. Both read the live model at the time of the call, so a renamed playlist gives its present
// name.
void buildTrash(Application& app) {
  LiveModel& live = *app.models.live;
  auto* trash = app.models.trash = app.own<LibraryTrashModel>(app.core, live.toast);
  trash->playlistInfo = [&live](std::uint64_t id) -> std::optional<LibraryTrashModel::PlaylistInfo> {
    const auto& playlists = live.catalogue.playlists();
    const auto found = std::ranges::find(playlists, id, &PlaylistSummary::playlist);
    // An id that the catalogue does not list gives no info, so the caller has to cope without a
    // name and date.
    if (found == playlists.end()) return std::nullopt;
    // The inner braces build the PlaylistInfo, the outer ones the optional around it.
    return {{found->name, PlaylistSwitcher::serviceDateText(found->serviceDate)}};
  };
  trash->onAirPlaylist = [&live] { return live.state.onAirPlaylist(); };
  app.start(trash, "trash did not subscribe");
}

// The dock is created first because the library pane and the decks take a reference to it. The
// decks are then installed before the dock's view goes into the window. The show thumbnails work
// on the queue that buildLive creates.
void mountDock(Application& app) {
  const Models& models = app.models;
  auto& dock = *(app.panes.dock = app.own<CompanionDockController>(*models.live));
  auto* thumbnails = app.own<ShowThumbnails>(app.core, *models.songPreviewQueue);
  app.panes.library = app.own<LibraryPaneController>(*models.library, dock);
  app.panes.showsDeck = app.own<ShowsDeckView>(*models.showPicker, *thumbnails, dock);
  dock.install(DockDeck::songs, *app.panes.library);
  dock.install(DockDeck::media, *app.own<MediaDockDeck>(*models.mediaDeck, *models.mediaThumbnails, dock));
  dock.install(DockDeck::shows, *app.panes.showsDeck);
  app.window().mount(ConsoleSlot::dock, dock.view());
  models.keyboard->router.onSearchFocus = [&dock] { dock.search.focus(); };
}

void mountTrash(MainWindowController& window, LibraryTrashModel& trash) {
  window.mount(ConsoleSlot::trashButton, trashButtonView(trash));
  // The model decides whether the sheet is open and the overlay host only follows it. Cancelling
  // and being displaced by another overlay both end in cancelSheet, and the argument tells the
  // model which of the two it was.
  window.overlays.define(ConsoleOverlay::trashSheet, {.content = [&] { return trashSheetView(trash); },
                                                      .sheetWidth = trashSheetWidth,
                                                      .onCancel = [&] { trash.cancelSheet(true); },
                                                      .onDisplaced = [&] { trash.cancelSheet(false); }});
  window.overlays.showWhile(ConsoleOverlay::trashSheet, [&] { return trash.sheet->has_value(); });
}

}  // namespace

// Runs after buildLive, whose live model and refusal handler are used here, and before
// beginLaunchWork, which starts the first rescan through models.rescan.
void buildLibrary(Application& app) {
  Models& models = app.models;
  LiveModel& live = *models.live;
  app.start(models.copiedRoot = app.own<CopiedRootModel>(app.core), "copied-root banner did not subscribe");
  models.rescan = startReporting<RescanModel>(app, "rescan control did not subscribe");
  models.songPicker = startReporting<SongPickerModel>(app, "song picker did not subscribe");
  models.showPicker = startReporting<ShowPickerModel>(app, "show picker did not subscribe");
  models.library = startReporting<LibraryViewModel>(app, "library pane did not subscribe");
  buildTrash(app);

  // The order of the arguments changes on the way: the playlist comes first here and last in
  // expectAdded. A swap of row and rowCount would still compile, as both are int.
  models.library->onSongAdded = [&live](std::uint64_t playlist, int row, int rowCount) {
    live.selection.expectAdded(row, rowCount, playlist);
  };
  // A rescan can change playlists and media alike. The playlists are reloaded first, then
  // mediaChanged makes its listeners drop old thumbnails, check for new videos and refresh the
  // editor. The result of the reload is ignored on purpose, so the media listeners are told even
  // if it failed.
  models.rescan->onReport = [&live](const pb::RescanReport&) {
    std::ignore = live.catalogue.reloadPlaylists();
    live.mediaChanged.emit();
  };
}

void mountLibrary(Application& app) {
  MainWindowController& window = app.window();
  mountDock(app);
  mountTrash(window, *app.models.trash);
  window.mount(ConsoleSlot::copiedRootBanner, copiedRootView(*app.models.copiedRoot));
  // The command palette calls these two callbacks as well, so its rescan entry and the menu share
  // one model.
  window.menu.onRescanLibrary = [&] { app.models.rescan->rescan(); };
  window.menu.isRescanning = [&] { return app.models.rescan->isRescanning(); };
}

}  // namespace qlm::wiring
