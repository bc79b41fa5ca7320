// How the service list, the editor surface, the editor column and the canvas follow each other.
#include <QApplication>

#include "app/commands/keyboard_surface.h"
#include "app/editor/canvas/prepare_canvas.h"
#include "app/editor/editor_column.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "app/song/song_editor_presenter.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_editor_model.h"
#include "platform/desktop/desktop.h"

namespace qlm::wiring {
namespace {

using Id = SelectionFollower::Id;

void connectSurface(Application& app, SelectionFollower& selection) {
  EditorSurfaceModel& surface = *app.models.editorSurface;
  surface.openSong = [&](Id song) { selection.openSong(song); };
  surface.openPassage = [&](Id passage) {
    selection.followLibrarySelection(LibraryKind::scripture, passage);
  };
  surface.openMedia = [&](Id media) { selection.openLibraryMedia(media); };
  surface.pastedText = clipboardText;
  // Live here means that the window is not in prepare mode; it does not ask whether a service is
  // on air.
  surface.isLive = [&] { return !app.window().isPreparing(); };
}

void connectEditorColumn(Application& app, SelectionFollower& selection) {
  SongEditorColumnController& column = *app.panes.editorColumn;
  // One change of subject drives both the column and the canvas, which keeps them on the same
  // document.
  selection.editors.subject.onChange(&app, [&](const InlineEditors::Subject& subject) {
    column.show(subject);
    app.panes.canvas->show(subject);
  });
  selection.editors.origin.onChange(&app, [&](const auto& origin) { column.origin = origin; });
  watch(column.view(), [&] { column.view()->isCovered = app.window().overlays.isConsoleCovered(); });

  column.page.removeFromPlaylist = [&](const PlaylistMember& member) {
    // The row is read when the removal is asked for, so it is the row open at that moment.
    return app.models.live->editor.removeFromPlaylist(member, selection.openedRow());
  };
  // A reference that names no song, passage or show opens nothing.
  column.page.openDocument = [&](const pb::DocumentRef& document) {
    if (document.has_song()) selection.openInPrepare({PlaylistMember::Kind::song, document.song()});
    if (document.has_passage()) selection.openInPrepare({PlaylistMember::Kind::passage, document.passage()});
    if (document.has_show()) selection.openInPrepare({PlaylistMember::Kind::show, document.show()});
  };
  column.page.closeDocument = [&] { selection.closeDocument(); };
}

// The keyboard is in the editor column, but not in one of its fields.
bool mediaEditorHasKeyboard(const Application& app) {
  // With no focused widget at all, focusWidget() is null and isAncestorOf answers false, so the
  // media editor gets no keys.
  return app.panes.selection->isShowingMediaEditor() && !ui::textHasKeyboard() &&
         app.panes.editorColumn->view()->isAncestorOf(QApplication::focusWidget());
}

// Requests are counted rather than flagged: going from 4 to 5 to 6 is two changes, while setting a
// flag to true twice would be one. Without a subject there is nothing to show, and the key is
// reported as not handled.
bool requestMoreProperties(EditorPageModel& page) {
  if (!page.subject()) return false;
  page.morePropertiesRequests = page.morePropertiesRequests() + 1;
  return true;
}

// A song window that has the keys comes first. Otherwise the main window must be active and
// uncovered, and then the media editor is preferred to the column's page.
bool toggleDetails(const Application& app) {
  if (auto* songWindow = app.models.songEditors->keyController())
    return requestMoreProperties(songWindow->page);
  if (!app.window().widget()->isActiveWindow() || app.window().overlays.isConsoleCovered()) return false;
  if (app.panes.selection->isShowingMediaEditor()) return app.models.editorSurface->media().toggleDetails();
  return requestMoreProperties(app.panes.editorColumn->page);
}

// This assigns onEditorKey outright, so it must run before connectTheme, which wraps the handler
// it finds; run later, it would drop the theme page's arrow keys.
void connectEditorKeys(Application& app, KeyRouter& router) {
  router.onDetails = [&] { return toggleDetails(app); };
  router.onEditorKey = [&](QlmKeyChord chord, bool isARepeat) {
    return mediaEditorHasKeyboard(app) && app.models.editorSurface->media().handle(chord, isARepeat);
  };
  router.onPreviewRole = [&] {
    if (app.window().isPreparing()) app.panes.canvas->toggleRole();
  };
}

}  // namespace

// Has to come before the scripture, show and song mounting, which dereference the follower to
// install their editor factories.
void buildSelection(Application& app) {
  app.panes.selection =
      app.own<SelectionFollower>(app.window().mode, *app.models.live, *app.models.editorSurface);
}

// Needs the service list, the editor column and the keyboard surface in place, as they are
// dereferenced while connecting.
void connectSelection(Application& app) {
  SelectionFollower& selection = *app.panes.selection;
  app.serviceRowSelected.connect(&selection, [&](int row) { selection.followServiceSelection(row); });
  app.panes.serviceList->onSelectionCleared = [&] { selection.followServiceSelectionCleared(); };
  connectEditorKeys(app, app.models.keyboard->router);
  connectSurface(app, selection);
  connectEditorColumn(app, selection);
}

}  // namespace qlm::wiring
