/*
 * Swaps the open document through one function, exchange, which tells the surface what leaves and
 * what arrives and clears the origin. The show functions first test whether the wanted document is
 * open and otherwise ask a maker, which may be unset or answer null. Two watchers set up in the
 * constructor keep the document's playlist data and a playlist origin up to date.
 */
#include "app/shell/selection/inline_editors.h"

#include "models/editor/page/editor_page_document.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"

namespace qlm {

using enum PlaylistMember::Kind;

InlineEditors::InlineEditors(LiveModel& live, EditorSurfaceModel& surface) : live_(live), surface_(surface) {
  watch(this, [this] { syncEditorPlaylistTarget(); });
  // The cue's number and the playlist's name change under an open editor.
  watch(this, [this] {
    const auto current = live_.origin.playlistOrigin();
    const bool isFromPlaylist = origin() && std::holds_alternative<EditorOrigin::Playlist>(origin()->place);
    // An origin in a library list is left alone; only one from a playlist is replaced.
    if (current && isFromPlaylist) origin = current;
  });
}

bool InlineEditors::isShowing(const PlaylistMember& member) const {
  return document() && document()->pageMember() == member;
}

bool InlineEditors::showSongInline(Id id, std::optional<int> arrangement) {
  // For a song that is already open, the arrangement passed here has no effect.
  return isShowing({song, id}) || (makeSongEditor && show(makeSongEditor(id, arrangement)));
}

bool InlineEditors::showPassageInline(Id id, Id themePlaylist) {
  // The theme is part of the match: the same passage under another playlist's theme is made anew.
  if (isShowing({passage, id}) && themePlaylist == themePlaylist_) return true;
  if (!makePassageEditor || !show(makePassageEditor(id, themePlaylist))) return false;
  themePlaylist_ = themePlaylist;
  return true;
}

bool InlineEditors::showShowInline(Id id, bool focusWords) {
  // The kind is spelled out because the member function show hides the enumerator here.
  const bool isOpen = isShowing({PlaylistMember::Kind::show, id}) || (makeShowEditor && this->show(makeShowEditor(id)));
  if (isOpen && focusWords && focusShowWords) focusShowWords(*document());
  return isOpen;
}

void InlineEditors::closeInline() {
  if (subject()) exchange(nullptr);
}

void InlineEditors::resetOrigin() {
  live_.origin.clearOrigin();
  origin = std::nullopt;
}

bool InlineEditors::show(Subject next) {
  if (!next) return false;
  exchange(std::move(next));
  return true;
}

void InlineEditors::exchange(Subject next) {
  const auto note = [this](const PlaylistMember& member, std::optional<Id> shown) {
    if (member.kind == song) surface_.noteSong(shown);
    if (member.kind == passage) surface_.notePassage(shown);
    if (member.kind == PlaylistMember::Kind::show) surface_.noteShow(shown);
  };
  // Must run before the subject changes, because document() reads the subject.
  if (document()) note(document()->pageMember(), std::nullopt);
  // The new document starts without an origin, so a caller sets one after opening.
  resetOrigin();
  subject = std::move(next);
  if (document()) note(document()->pageMember(), document()->pageId());
  syncEditorPlaylistTarget();
}

void InlineEditors::syncEditorPlaylistTarget() const {
  EditorPageDocument* shown = document();
  if (!shown) return;
  shown->playlistTarget = PlaylistTarget{live_.playlist.playlistId(), live_.catalogue.currentPlaylistName()};
  shown->playlistMembership = ServiceMembership(live_.playlist.items());
}

}  // namespace qlm
