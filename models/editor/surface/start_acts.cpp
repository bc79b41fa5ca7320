// What the start surface and the placeholder's chooser make and open.
#include <QRegularExpression>
#include <algorithm>

#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"

namespace qlm {

namespace {

// Answers whether the hook is set.
bool callIfSet(const auto& hook, const auto&... arguments) {
  // A set hook counts as success whatever it does, so a false answer lets callers fall back to
  // another hook.
  if (hook) hook(arguments...);
  return bool(hook);
}

}  // namespace

std::vector<StartAct> EditorSurfaceModel::offeredActs() const {
  std::vector acts(allStartActs.begin(), allStartActs.end());
  if (!createShow || !openNewShow) std::erase(acts, StartAct::slides);
  return acts;
}

void EditorSurfaceModel::moveSelection(int step) {
  const auto acts = offeredActs();
  // With five acts and the last one selected, a step of 1 gives place 5, which is clamped to 4.
  // The list is never empty, as only the slides can be taken out of it.
  const auto place = std::ranges::find(acts, ask.selectedAct()) - acts.begin();
  ask.selectedAct = acts[std::clamp<std::ptrdiff_t>(place + step, 0, std::ssize(acts) - 1)];
}

bool EditorSurfaceModel::perform(StartAct act) {
  switch (act) {
    case StartAct::newSong: return newSong(ask.typed());
    case StartAct::passage:
      return ask.typed().isEmpty() ? callIfSet(findScripture) : callIfSet(passageSearch, ask.passageText());
    case StartAct::slides: return newSlides();
    case StartAct::media: return addMedia();
    // An unset hook or a clipboard without text ends as false, because `pasteLyrics` refuses an
    // empty sheet.
    case StartAct::paste: return pastedText && pasteLyrics(pastedText().value_or(""));
  }
  std::unreachable();
}

std::optional<EditorSurfaceModel::Id> EditorSurfaceModel::makeSong(const QString& title) {
  return live_.editor.addNewSong(live_.selection.insertionAfterSelection(), title);
}

bool EditorSurfaceModel::newSong(const QString& title) {
  const auto song = makeSong(title);
  // Falls back to the plain editor when the shell has no hook for new songs. The answer tells
  // whether the song was made, not whether an editor opened.
  if (song && !callIfSet(openNewSong, *song, title.trimmed())) callIfSet(openSong, *song);
  return song.has_value();
}

bool EditorSurfaceModel::newSlides() {
  // Both hooks are checked before the show is created, so that none is made which could not be
  // opened.
  const auto show = createShow && openNewShow ? createShow() : std::nullopt;
  if (!show) return false;
  if (live_.playlist.isOpen()) live_.editor.addShow(*show, live_.selection.insertionAfterSelection());
  openNewShow(*show);
  return true;
}

bool EditorSurfaceModel::addMedia() {
  return callIfSet(mediaPicker, [this](const MediaFilePicking& picked) { importPicked(picked); });
}

void EditorSurfaceModel::importPicked(const MediaFilePicking& picked) {
  const bool inserts = live_.playlist.isOpen();
  std::vector<Id> files;
  if (inserts) {
    // No answer and an empty one are treated alike: nothing is selected or opened.
    files = live_.imports.importAndInsertMediaIds(picked).value_or(std::vector<Id>());
  } else if (const auto imported = live_.imports.importMedia(picked)) {
    files = imported->media;
    // A failure does not end the import; the files that did arrive are still opened below.
    if (imported->failure) callIfSet(importFailed, *imported->failure);
  }
  if (files.empty()) return;
  // Only the first file is shown, however many were picked. It is picked in its playlist row where
  // possible, and otherwise opened through the hook, as when no playlist is open.
  if (const auto row = inserts ? rowOfNewMedia(files.front()) : std::nullopt) {
    live_.selection.select({*row});
    if (pickMedia(*row)) return;
  }
  callIfSet(openMedia, files.front());
}

// The new rows would otherwise arrive only with the engine's next event.
std::optional<int> EditorSurfaceModel::rowOfNewMedia(Id media) {
  if (!live_.playlist.loadResolvedPlaylist(live_.playlist.playlistId())) return std::nullopt;
  return live_.playlist.playlistRow({PlaylistMember::Kind::media, media});
}

bool EditorSurfaceModel::pasteLyrics(const QString& text) {
  // Checked before the song is made, so that a refused sheet leaves no blank song in the playlist.
  if (text.trimmed().isEmpty() || !pasteSheet) return false;
  const auto song = makeSong();
  if (!song) return false;
  // `pasteSheet` is not told which song to fill, so the new one has to be opened first.
  callIfSet(openSong, *song);
  return pasteSheet(text);
}

bool EditorSurfaceModel::isLyricSheet(const QString& text) {
  static const QRegularExpression lineBreak("\\R");
  const auto hasWords = [](const QString& line) { return !line.trimmed().isEmpty(); };
  // Blank lines do not count, and "\r\n" is one break: a single line followed by empty ones is no
  // sheet.
  return std::ranges::count_if(text.split(lineBreak), hasWords) >= 2;
}

bool EditorSurfaceModel::openRecent(const RecentRow& row) {
  const auto [kind, id] = row.target;
  if (kind == PlaylistMember::Kind::song) return callIfSet(openSong, id);
  return callIfSet(kind == PlaylistMember::Kind::passage ? openPassage : openMedia, id);
}

bool EditorSurfaceModel::attend(const PlaylistNeed& need) {
  // The needs were read earlier, so the row may have gone since.
  if (!live_.playlist.item(need.row)) return false;
  live_.selection.select({need.row});
  if (!need.isMissingCcli) return pickPlaceholder(need.row);
  return callIfSet(openSongAtCcli, need.songId) || callIfSet(openSong, need.songId);
}

bool EditorSurfaceModel::use(Id song) {
  // Zero stands for no song. The pick is used up before the editor opens, because an editor that
  // opens a document ends it.
  if (song == 0 || !pickedRow_) return false;
  if (!live_.editor.fillPlaceholder(*pickedRow_, ServiceListEditing::song(song))) return false;
  callIfSet(openSong, song);
  return true;
}

bool EditorSurfaceModel::fillDropped(int row, const LibraryDragItem& item) {
  if (!live_.editor.fillPlaceholder(row, item.playlistItem())) return false;
  // In live mode the song fills the row without taking over the editor. Items of other kinds fill
  // it too, but open nothing.
  if (item.kind == LibraryDragItem::Kind::song && !isInLiveMode()) callIfSet(openSong, item.id);
  return true;
}

}  // namespace qlm
