// The ways into a song's editor: the editor column, a window of its own, and a song just made.
#include "app/editor/editor_column.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "app/song/song_editor_presenter.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/song/editor/song_editor_view_model.h"

namespace qlm::wiring {
namespace {

using Id = SongEditorPresenter::Id;

// Links the two in both directions: edited titles and playlist additions go to the library, and
// songs created there are announced to the presenter. Announcing does not open the song, unlike
// the path for new songs below.
void connectLibrary(SongEditorPresenter& songs, LibraryViewModel& library) {
  songs.onTitleEdited = [&](Id song, const QString& title) { library.noteEditedTitle(title, song); };
  songs.playlistWriter = [&](Id song, Id playlist) {
    // The song goes to the end of the playlist, and the library's result is reduced to whether it
    // succeeded.
    return library.addSong(song, playlist, ServiceDropPosition::end()).has_value();
  };
  library.onSongCreated = [&](Id song, const QString& title) { songs.beginNewSongOnOpen(song, title); };
}

void connectNewSongs(Application& app, SongEditorPresenter& songs, SelectionFollower& selection) {
  // The song is announced as new before it is opened, so that the opening finds it marked.
  const auto begin = [&](Id song, const QString& title) {
    songs.beginNewSongOnOpen(song, title);
    selection.openNewSong(song);
  };
  // The list supplies an id alone, so the title is empty. begin is a local, hence the capture by
  // copy.
  app.panes.serviceList->onOpenSong = [begin](Id song) { begin(song, {}); };
  app.models.editorSurface->openNewSong = begin;
  app.models.editorSurface->pasteSheet = [&](const QString& sheet) {
    // The cast gives null when no document is open or the open one is not a song; the paste then
    // returns false.
    auto* shown = dynamic_cast<SongEditorViewModel*>(selection.editors.document());
    return shown && shown->lyrics.pasteSheet(sheet);
  };
}

}  // namespace

void buildSong(Application& app) {
  auto* songs = app.models.songEditors = app.own<SongEditorPresenter>(app.core);
  songs->onRefusal = app.reportRefusal;
  app.stopAtQuit(songs);
  // Keeps the presenter's target playlist and its membership in step with the live playlist.
  watch(songs, [songs, &live = *app.models.live] {
    songs->playlistTarget = PlaylistTarget{live.playlist.playlistId(), live.catalogue.currentPlaylistName()};
    songs->playlistMembership = ServiceMembership(live.playlist.items());
  });
}

void mountSong(Application& app) {
  SongEditorPresenter& songs = *app.models.songEditors;
  SelectionFollower& selection = *app.panes.selection;
  selection.editors.makeSongEditor = std::bind_front(&SongEditorPresenter::present, &songs);
  selection.openSongWindow = [&](Id song) { songs.open(song); };
  // Takes the function assigned just above, so the order matters: before that line it would still
  // be unset.
  app.panes.editorColumn->page.openSongWindow = selection.openSongWindow;
  app.models.editorSurface->openSongAtCcli = [&](Id song) {
    selection.openSongOfSelectedRow(song);
    // The field is focused after the row's song has been opened, and skipped if the presenter has
    // no model for it.
    if (const auto editor = songs.openModel(song)) editor->ccliFocus.request();
  };
  connectLibrary(songs, *app.models.library);
  connectNewSongs(app, songs, selection);
}

}  // namespace qlm::wiring
