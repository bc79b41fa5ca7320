// What the service list and the dock do differently in the editor mode.
#include "app/commands/keyboard_surface.h"
#include "app/editor/prepare_navigator.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "models/editor/surface/editor_surface_model.h"

namespace qlm::wiring {
namespace {

using Id = SelectionFollower::Id;

// Shows and passages only move the selection, as a pick in the dock's own lists does, while picked
// media is opened at once. A show may also be deselected, hence the optional.
void connectPicks(PrepareNavigatorController& navigator, SelectionFollower& selection) {
  navigator.onShowSelected = [&](std::optional<Id> show) { selection.followLibrarySelection(LibraryKind::shows, show); };
  navigator.onPassageSelected = [&](Id passage) { selection.followLibrarySelection(LibraryKind::scripture, passage); };
  navigator.onMediaPicked = [&](Id media) { selection.openLibraryMedia(media); };
}

void connectNewShow(Application& app, PrepareNavigatorController& navigator) {
  navigator.onNewShow = [&surface = *app.models.editorSurface] { std::ignore = surface.newSlides(); };
}

void connectPassageSearch(Application& app, PrepareNavigatorController& navigator) {
  EditorSurfaceModel& surface = *app.models.editorSurface;
  // One assignment fills both hooks, so the editor and the service list start the same search in
  // the navigator.
  surface.findScripture = app.panes.serviceList->onFindPassage = [&] { navigator.findPassage(); };
  surface.passageSearch = [&](const QString& text) {
    // The text has to be in the search before openTypedPassage, which works on what the search
    // holds.
    navigator.findPassage(text);
    navigator.openTypedPassage();
  };
}

}  // namespace

// Runs after the service list, the dock, the selection and the editor surface exist, since they
// are dereferenced here.
void mountNavigator(Application& app) {
  const Models& models = app.models;
  MainWindowController& window = app.window();
  auto& navigator = *(app.panes.navigator = app.own<PrepareNavigatorController>(
                          *app.panes.serviceList, *app.panes.dock, *models.mediaDeck, *models.scriptureDeck,
                          *models.passageList));
  connectPicks(navigator, *app.panes.selection);
  connectPassageSearch(app, navigator);
  connectNewShow(app, navigator);

  // The navigator lives on through mode changes; only its panes are attached for the editor mode
  // and detached for the console.
  window.mode.observe(&navigator, [&] { window.isPreparing() ? navigator.attachPanes() : navigator.detachPanes(); });
  watch(window.widget(), [&] { navigator.isCovered = window.overlays.isConsoleCovered(); });
  // The menu opens only while this window is the active one. The result tells the router whether
  // it opened, and && keeps openAddMenu from being called otherwise.
  models.keyboard->router.onAddToPlaylist = [&] { return window.widget()->isActiveWindow() && navigator.openAddMenu(); };
}

}  // namespace qlm::wiring
