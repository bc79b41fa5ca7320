// The editor of one song. There is one for each open song, shared by every page that shows it, and
// its parts do the editing: `editor.lyrics.pasteSheet(text)`, `editor.properties.setKey("G")`.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "models/editor/page/editor_page_document.h"
#include "models/editor/page/save_indicator.h"
#include "models/song/editor/song_arrangements.h"
#include "models/song/editor/song_lyrics.h"
#include "models/song/editor/song_notes.h"
#include "models/song/editor/song_properties.h"

namespace qlm {

enum class PreviewLookChange : std::uint8_t;
struct SongEdit;

class SongEditorViewModel final : public EditorPageDocument {
 public:
  SongEditorViewModel(CoreClient& core, std::uint64_t songId);

  // Puts the song at the end of a playlist, and answers whether it did.
  std::function<bool(std::uint64_t song, std::uint64_t playlist)> playlistWriter;
  // Opens the theme editor on a theme (0 for the list alone), and answers whether it did.
  std::function<bool(std::uint64_t theme)> openThemeEditor;

  // As last read, with the edits made here since.
  Published<pb::Song> song;
  // The newest that has been seen.
  Published<std::uint64_t> revision;
  // An index into the song's sections. Change it with `focusSection`.
  Published<std::optional<int>> focusedSection;
  Published<SongPageMode> pageMode;
  Signal<PreviewLookChange> lookChanged;
  FocusRequest wordsFocus, ccliFocus;

  SongProperties properties{*this};
  SongArrangements arrangements{*this};
  SongLyrics lyrics{*this};
  SongNotes notes{*this};

  // Follows the engine's events, and reads the song.
  void start();
  void stop() { events_.disconnect(); }
  [[nodiscard]] bool isLoaded() const { return isLoaded_; }
  [[nodiscard]] std::uint64_t songId() const { return pageId(); }

  // Turns the page into that of a song just made. Without a title it asks for one.
  void beginNewSong(const QString& title);
  // A new song shows a tip in place of its arrangement until its words have a heading.
  [[nodiscard]] bool showsNewSongTip() const;
  void focusSection(std::optional<int> section);
  [[nodiscard]] SaveIndicator saveIndicator() const { return SaveIndicator::of(saveState()); }

  [[nodiscard]] QString pageTitle() const override;
  [[nodiscard]] EditorPageAddState pageAddState() const override;
  bool addToPlaylist() override;
  // The song's own theme in the theme editor, once the song has been read.
  bool editTheme() const;
  bool undo() override;
  bool redo() override;

  // For the parts.
  using EditorPageDocument::core;
  template <class Request>
  auto ask(Request request) const {
    return core().ask(std::move(request), onRefusal);
  }
  bool apply(const SongEdit& edit);
  void noteRevision(std::uint64_t answered) { revision = std::max(revision(), answered); }
  [[nodiscard]] QString coalesceKey(const QString& field) const;
  // Reads the song and leaves the words as they were typed.
  bool readSong();
  // Reads the song and brings the words up to date with it.
  bool load();

 private:
  void clampSelections();
  void handle(const pb::Event& event);

  Connection events_;
  bool isLoaded_ = false;
};

}  // namespace qlm
