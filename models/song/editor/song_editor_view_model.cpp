#include "models/song/editor/song_editor_view_model.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/editor/filmstrip/preview_source.h"
#include "models/song/editor/song_edit.h"
#include "models/song/song_texts.h"

namespace qlm {

SongEditorViewModel::SongEditorViewModel(CoreClient& core, std::uint64_t songId)
    : EditorPageDocument(core, EditorPageKind::song, songId) {}

template <class Request>
auto SongEditorViewModel::askAboutSong() const {
  Request request;
  *request.mutable_document() = pageDocument();
  return ask(std::move(request));
}

void SongEditorViewModel::start() {
  if (!events_.isConnected())
    events_ = core().subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  load();
}

void SongEditorViewModel::handle(const pb::Event& event) {
  const auto isOurs = [this](const auto& body) { return body.song() == songId(); };
  const bool isAboutTheme =
      event.document_changed().has_theme() || event.library_changed().kind() == pb::LibraryChanged::KIND_THEME;

  if (event.has_output_topology_changed()) {
    lookChanged.emit(PreviewLookChange::outputs);
  } else if (isAboutTheme) {
    lookChanged.emit(PreviewLookChange::theme);
  } else if (isOurs(event.document_changed())) {
    // Anything older is the echo of an edit made here.
    if (event.document_changed().revision() > revision()) load();
  } else if (const auto& history = event.undo_state_changed(); isOurs(history)) {
    undoState = SongUndoState{history.undo_depth(), history.redo_depth(), qs(history.next_undo_label()),
                              qs(history.next_redo_label())};
  } else if (const auto& save = event.save_state_changed(); isOurs(save)) {
    setSaveState(save.state(), qs(save.error()));
  }
}

bool SongEditorViewModel::readSong() {
  pb::GetSongRequest request;
  request.set_song(songId());
  auto answer = ask(request);
  if (!answer) return false;
  revision = answer->revision();
  song = std::move(*answer->mutable_song());
  clampSelections();
  return true;
}

void SongEditorViewModel::clampSelections() {
  if (!arrangements.selected()) arrangements.selectDefault();
  focusSection(focusedSection());
}

bool SongEditorViewModel::load() {
  const LyricSections before = song->sections();
  if (!readSong()) return false;
  lyrics.songWasRead(!std::ranges::equal(before, song->sections(), qlm_proto::same_message));
  if (!std::exchange(isLoaded_, true)) {
    arrangements.selectDefault();
    refreshUndoState();
  }
  return true;
}

void SongEditorViewModel::refreshUndoState() {
  const auto answer = askAboutSong<pb::GetUndoStateRequest>();
  if (!answer) return;
  undoState = SongUndoState::from(*answer);
  setSaveState(answer->save_state());
}

void SongEditorViewModel::setSaveState(pb::SaveState state, const QString& error) {
  observeSaveState(state, error);
  saveState = state;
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
  noteRevision(answer->revision());
  song.update(edit.change);
  return true;
}

void SongEditorViewModel::beginNewSong(const QString& title) {
  pageMode = SongPageMode::newSong;
  const QString trimmed = title.trimmed();
  if (trimmed.isEmpty()) return titleFocus.request();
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
  if (playlistTarget->playlist == 0) {
    return EditorPageAddState::add("Add to Playlist",
                                   "Choose a playlist first — there is nowhere to add this song to yet.");
  }
  const QString playlist = playlistTarget->displayName();
  return isInTargetPlaylist() ? EditorPageAddState::inPlaylist(playlist)
                              : EditorPageAddState::add("Add to " + playlist);
}

bool SongEditorViewModel::addToPlaylist() {
  return playlistTarget->playlist != 0 && !isInTargetPlaylist() && playlistWriter &&
         playlistWriter(songId(), playlistTarget->playlist);
}

bool SongEditorViewModel::undo() {
  notes.leaveNote();
  const auto answer = askAboutSong<pb::UndoRequest>();
  if (!answer || !answer->undone()) return false;
  load();
  return true;
}

bool SongEditorViewModel::redo() {
  notes.leaveNote();
  const auto answer = askAboutSong<pb::RedoRequest>();
  if (!answer || !answer->redone()) return false;
  load();
  return true;
}

// The engine answers before it has tried, so a failed save still stands failed and the banner returns.
void SongEditorViewModel::retrySave() {
  saveBanner.update([](SaveFailureBanner& banner) { banner.retry(); });
  const auto answer = askAboutSong<pb::RetrySaveRequest>();
  setSaveState(answer ? answer->save_state() : saveState());
}

}  // namespace qlm
