// A song's words as one editable text, and the caret in it. The engine writes the text from the
// sections and reads it back; nothing is parsed here. A part of the song editor; main thread only.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/song/lyrics_layout.h"
#include "platform/published.h"

namespace qlm {

class SongEditorViewModel;

struct SongLyricsCaret {
  int section = 0;
  int line = 0;

  bool operator==(const SongLyricsCaret&) const = default;
};

// A view of the words, whose caret the model can move.
class SongLyricsCaretHost {
 public:
  virtual ~SongLyricsCaretHost() = default;
  [[nodiscard]] virtual bool isActiveLyricsHost() const = 0;
  virtual void placeLyricsCaret(int offset, bool focus) = 0;
};

class SongLyrics {
 public:
  static inline const QString firstArrangementName = "Default";

  explicit SongLyrics(SongEditorViewModel& editor) : editor_(editor) {}

  Published<SongLyricsLayout> layout;
  Published<std::optional<SongLyricsCaret>> caret;
  // What the last pasted sheet was made into, until it is dismissed.
  Published<std::optional<QString>> notice;

  [[nodiscard]] const QString& text() const { return layout->text(); }
  [[nodiscard]] bool wordsHaveHeading() const { return layout->hasHeading(); }

  // After the song has been read. Unchanged sections leave the text as it was typed.
  void songWasRead(bool sectionsChanged);
  // Ends words that stop at a bare heading with an empty line, where the caret then waits for the
  // first line of the song. The engine reads the text as before, so nothing is sent.
  void openFirstLine();

  // Answers whether the text now is this one.
  bool setLyricsText(const QString& typed);
  // Takes a lyric sheet pasted into words that are empty or only headings. False leaves the text to be pasted as it is.
  bool pasteLyrics(const QString& pasted);
  // Replaces the words, whatever they were.
  bool pasteSheet(const QString& pasted);
  // The edit that Return makes on a heading that is not spelt as the engine spells it.
  std::optional<SongLyricsEdit> enterOnHeading(int offset);

  // A host removes itself before it goes.
  void addLyricsCaretHost(SongLyricsCaretHost& host);
  void removeLyricsCaretHost(SongLyricsCaretHost& host);
  // The caret of a host has moved: focuses the section under it.
  void noteLyricsCaret(int offset);
  // Both move the caret of the active host, or else of the newest, and answer whether there is such a place.
  bool revealSection(int section, bool focus);
  bool requestLyricsCaret(int section, int line, bool focus);

 private:
  [[nodiscard]] std::optional<QString> render(const LyricSections& sections) const;
  void show(const QString& words);
  bool adoptStructure();
  void giveFirstArrangement();
  [[nodiscard]] std::optional<pb::ParseSongTextResponse> parseSheet(const QString& sheet) const;
  bool applySheet(const QString& sheet, const pb::ParseSongTextResponse& reading);
  [[nodiscard]] QString sheetNotice(const pb::ParseSongTextResponse& reading) const;
  bool requestCaret(std::optional<int> offset, bool focus) const;

  SongEditorViewModel& editor_;
  // Until the engine has written the text, an edit of it would wipe out the song.
  bool isReady_ = false;
  // The song could not be read after an edit, so its sections may lag behind the text.
  bool isStructureStale_ = false;
  std::vector<SongLyricsCaretHost*> hosts_;
};

}  // namespace qlm
