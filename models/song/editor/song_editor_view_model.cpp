/*
 * Keeps a copy of one song in step with the engine. A read replaces the copy whole; an edit goes
 * to the engine first and changes the copy only once accepted. The revision ties the two together:
 * each accepted edit raises it, so an event that carries no newer one causes no read. Undo and
 * redo bring the copy up to date by reading the song again.
 */
#include "models/song/editor/song_editor_view_model.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/editor/filmstrip/preview_source.h"
#include "models/song/editor/song_edit.h"
#include "models/song/song_texts.h"

namespace qlm {

SongEditorViewModel::SongEditorViewModel(CoreClient& core, std::uint64_t songId)
    : EditorPageDocument(core, EditorPageKind::song, songId) {}

void SongEditorViewModel::start() {
  // A second start reads the song again but does not subscribe twice.
  if (!events_.isConnected())
    events_ = core().subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  load();
}

void SongEditorViewModel::handle(const pb::Event& event) {
  followHistory(event);
  const auto& changed = event.document_changed();
  if (event.has_output_topology_changed()) lookChanged.emit(PreviewLookChange::outputs);
  if (changed.has_theme() || event.library_changed().kind() == pb::LibraryChanged::KIND_THEME)
    lookChanged.emit(PreviewLookChange::theme);
  // Anything older is the echo of an edit made here.
  if (changed.song() == songId() && changed.revision() > revision()) load();
}

bool SongEditorViewModel::readSong() {
  pb::GetSongRequest request;
  request.set_song(songId());
  auto answer = ask(request);
  if (!answer) return false;
  // Taken together with the song from one answer, so that the number describes the copy. The
  // selections are clamped afterwards, because they are indices into the song just replaced.
  revision = answer->revision();
  song = std::move(*answer->mutable_song());
  clampSelections();
  return true;
}

void SongEditorViewModel::clampSelections() {
  if (!arrangements.selected()) arrangements.selectDefault();
  // Focusing the same index again drops it if it is now out of range: section 4 of a song cut to
  // three sections becomes no focus.
  focusSection(focusedSection());
}

bool SongEditorViewModel::load() {
  // Copied before the read overwrites it. The comparison tells the lyrics whether their text must
  // be written anew.
  const LyricSections before = song->sections();
  if (!readSong()) return false;
  lyrics.songWasRead(!std::ranges::equal(before, song->sections(), qlm_proto::same_message));
  // True only for the first read that succeeds. Later reads keep the arrangement that is selected,
  // as long as it still exists.
  if (!std::exchange(isLoaded_, true)) {
    arrangements.selectDefault();
    refreshHistory();
  }
  return true;
}

QString SongEditorViewModel::coalesceKey(const QString& field) const {
  return qformat("song:{}:{}", songId(), field);
}

bool SongEditorViewModel::apply(const SongEdit& edit) {
  pb::ApplyEditRequest request;
  *request.mutable_document() = pageDocument();
  request.mutable_ops()->Add(edit.ops.begin(), edit.ops.end());
  request.set_label(utf8(edit.label));
  request.set_coalesce_key(utf8(edit.coalesceKey));
  const auto answer = ask(std::move(request));
  if (!answer) return false;
  // Raised before the copy changes, so that the event this edit causes is not taken for news and
  // read again.
  noteRevision(answer->revision());
  song.update(edit.change);
  return true;
}

void SongEditorViewModel::beginNewSong(const QString& title) {
  pageMode = SongPageMode::newSong;
  lyrics.openFirstLine();
  const QString trimmed = title.trimmed();
  if (trimmed.isEmpty()) return titleFocus.request();
  // A title that the song already has is not sent, which would add an undo step for nothing.
  if (trimmed != qs(song->title())) properties.setTitle(trimmed);
  wordsFocus.request();
}

bool SongEditorViewModel::showsNewSongTip() const {
  return pageMode() == SongPageMode::newSong && !lyrics.wordsHaveHeading();
}

void SongEditorViewModel::focusSection(std::optional<int> section) {
  focusedSection = section && isIndexOf(*section, song->sections()) ? section : std::nullopt;
}

QString SongEditorViewModel::pageTitle() const {
  const QString title = qs(song->title()).trimmed();
  return title.isEmpty() ? SongPage::untitledPlaceholder : title;
}

EditorPageAddState SongEditorViewModel::pageAddState() const {
  // Playlist 0 stands for no target chosen.
  if (playlistTarget->playlist == 0) {
    return EditorPageAddState::add("Add to Playlist",
                                   "Choose a playlist first — there is nowhere to add this song to yet.");
  }
  const QString playlist = playlistTarget->displayName();
  return isInTargetPlaylist() ? EditorPageAddState::inPlaylist(playlist)
                              : EditorPageAddState::add("Add to " + playlist);
}

bool SongEditorViewModel::editTheme() const {
  return isLoaded() && openThemeEditor && openThemeEditor(song->theme());
}

bool SongEditorViewModel::addToPlaylist() {
  return playlistTarget->playlist != 0 && !isInTargetPlaylist() && playlistWriter &&
         playlistWriter(songId(), playlistTarget->playlist);
}

bool SongEditorViewModel::undo() {
  // Ends the run of note typing, so that what is typed after the undo gets a new coalesce key and
  // does not join an edit from before it.
  notes.leaveNote();
  const auto answer = askAboutDocument<pb::UndoRequest>();
  if (!answer || !answer->undone()) return false;
  load();
  return true;
}

bool SongEditorViewModel::redo() {
  notes.leaveNote();
  const auto answer = askAboutDocument<pb::RedoRequest>();
  if (!answer || !answer->redone()) return false;
  load();
  return true;
}

}  // namespace qlm
