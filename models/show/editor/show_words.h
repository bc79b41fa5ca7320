// A show's words as one text, the "One text": every slide's lines, one blank line between slides, and
// room at the end where a new slide can be typed. The editor offers the whole show that way, applies
// the operator's text back as an undo step that merges with the next keystrokes, and maps lines to
// slides. Part of ShowEditorModel; main thread only. Offsets are UTF-16 units, lines count from 0.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/editor/one_text.h"
#include "models/show/editor/show_words_values.h"

namespace qlm {

class ShowEditorModel;

class ShowWords {
 public:
  static inline const QString readOnlyNote =
      "These slides were laid out elsewhere, so they can't be edited as text here. They're all in the "
      "filmstrip.";
  static inline const QString pendingSlidePlaceholder = "Type to add a slide";
  static inline const QString libraryDefaultTheme = "Library default";
  static inline const QString moveSlideLabel = "Move slide";
  struct EndHint {
    QStringList keys;
    QString action;
  };
  static const std::vector<EndHint> endHint;

  [[nodiscard]] static QString readOnlySentence(std::uint32_t slide,
                                                pb::RenderShowTextResponse::Reason reason);
  // "show:42:words".
  [[nodiscard]] static QString wordsCoalesceKey(std::uint64_t show);

  // The slides of a text: each a run of lines that are not blank.
  [[nodiscard]] static std::vector<LineSpan> slideLines(const QString& text);
  // Ends the text with a blank line and an empty one where a new slide can be typed.
  [[nodiscard]] static QString withPendingSlide(const QString& text);
  // The blank line after a slide, and the one just before it, belong to it; a line further down
  // belongs to the slide that would come next.
  [[nodiscard]] static int slideHolding(int line, const QString& text);
  [[nodiscard]] static std::vector<ShowPagePart> pageParts(const QString& text, std::optional<int> caretLine);
  [[nodiscard]] static bool isPendingLine(int line, const QString& text, std::optional<int> caretLine);
  [[nodiscard]] static std::optional<QString> movingSlide(const QString& text, int from, int to);
  // Where a slide dragged by its handle lands among the others.
  [[nodiscard]] static int dropTarget(const std::vector<double>& slideMids, int from, double y);
  // The same in a grid of thumbnails read in rows.
  [[nodiscard]] static int stripDropTarget(const std::vector<QRectF>& frames, int from, QPointF point);
  [[nodiscard]] static QString themeName(std::uint64_t theme,
                                         const std::vector<pb::ListThemesResponse::ThemeSummary>& themes);
  [[nodiscard]] static std::vector<ShowThemeRow> themeRowChoices(
      const std::vector<pb::ListThemesResponse::ThemeSummary>& themes, std::uint64_t current);

  explicit ShowWords(ShowEditorModel& editor) : editor_(editor) {}

  // Reads the words and the slides' blocks from the engine.
  void renderWords();
  void readSlideBlocks();
  // Answers whether the show now says what the text says.
  bool setWordsText(const QString& text);
  void noteWordsCaret(int offset);
  // Puts the caret at the end of the line; true when the line exists in editable words.
  bool requestWordsCaret(int line, bool focus);
  [[nodiscard]] std::optional<SongLyricsEdit> moveWordsLine(int caret, int direction) const;
  // Where Tab and backward Tab take the caret.
  [[nodiscard]] std::optional<int> slideJump(int caret, bool backward) const;
  // The slides of the words, only while they agree with the slides last read.
  [[nodiscard]] std::optional<std::vector<LineSpan>> placedSlides() const;
  // The filmstrip's source tells these.
  void noteSlides(const google::protobuf::RepeatedPtrField<pb::DerivedSlide>& derived);
  void noteCurrentSlide(int index);

  // The slide holding the caret, while the words can be edited.
  [[nodiscard]] std::optional<int> focusedWordsSlide() const;
  // The caret goes to the end of the slide's first line; true when the slide is in the words.
  bool revealSlide(int index);

  // Each answers the words after the move, with the caret at the end of the moved slide's first line.
  std::optional<SongLyricsEdit> moveSlide(int from, int to);
  [[nodiscard]] bool canMoveSlide(int slide, int step) const;
  std::optional<SongLyricsEdit> moveSlideBy(int slide, int step);
  std::optional<SongLyricsEdit> moveFocusedSlide(int step);

 private:
  void publishWords(const QString& text);

  ShowEditorModel& editor_;
};

}  // namespace qlm
