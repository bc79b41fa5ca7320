// Inline formatting of a show's words, from the words editor's selection or from whole boxes on the
// stage: what the format bars show for a selection, and one undo step for each press. Part of
// ShowEditorModel; main thread only. Offsets are UTF-16 units.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_text_format.h"
#include "models/show/editor/show_words_values.h"

namespace qlm {

class ShowEditorModel;

class ShowFormatting {
 public:
  static inline const QString levelEditLabel = "Change line level";
  static inline const QString clearStylesLabel = "Clear formatting";

  // "title", "heading" or "body".
  [[nodiscard]] static QString levelName(pb::LineLevel level);

  explicit ShowFormatting(ShowEditorModel& editor) : editor_(editor) {}

  // A range of the words text, as the words editor selects it; a negative location is none.
  [[nodiscard]] ShowWordsSelection wordsSelection(int location, int length) const;
  // A range of one box's stored words: no start is 0, no end is the words' length.
  [[nodiscard]] std::optional<ShowWordsSpan> boxSpan(int slide, std::uint32_t element,
                                                     std::optional<int> start = std::nullopt,
                                                     std::optional<int> end = std::nullopt) const;
  // Sorted by start.
  [[nodiscard]] std::vector<pb::InlineRun> runs(const ShowWordsSpan& span) const;
  [[nodiscard]] bool isOn(ShowTextToggle toggle, const ShowWordsSelection& selection) const;
  [[nodiscard]] ShowTextColourState colour(ShowTextColourKind kind,
                                           const ShowWordsSelection& selection) const;
  [[nodiscard]] std::optional<pb::LineLevel> level(const ShowWordsSelection& selection) const;
  [[nodiscard]] std::vector<pb::PaletteEntry> palette(ShowTextColourKind kind) const;

  // Each answers whether an edit was sent and applied.
  bool toggle(ShowTextToggle toggle, const ShowWordsSelection& selection);
  bool clearStyles(const ShowWordsSelection& selection);
  // No colour unsets: the box's own colour, or no highlight.
  bool setColour(ShowTextColourKind kind, const std::optional<QString>& hex,
                 const ShowWordsSelection& selection);
  bool setLevel(pb::LineLevel level, const ShowWordsSelection& selection);

  [[nodiscard]] ShowWordsFormatting wordsFormatting() const;

 private:
  struct BoxLines {
    std::uint32_t element = 0;
    // Where each words line starts in the box's stored text.
    std::vector<int> starts;
  };

  [[nodiscard]] std::optional<std::pair<std::uint32_t, QString>> wordsElement(int slide) const;
  // `shown` is the words split into lines, split once by the caller for all of its slides.
  [[nodiscard]] std::optional<BoxLines> elementLines(int slide, LineSpan boxLines,
                                                     const QStringList& shown) const;
  [[nodiscard]] std::optional<QString> boxWords(int slide, std::uint32_t element) const;
  [[nodiscard]] const pb::TextElement* storedText(const ShowWordsSpan& span) const;
  [[nodiscard]] bool inBlocks(const ShowWordsSpan& span) const;
  [[nodiscard]] std::vector<pb::LineLevel> levels(const ShowWordsSpan& span) const;
  bool styleEach(const ShowWordsSelection& selection, const pb::EditOp::StyleText& change,
                 const QString& label);

  ShowEditorModel& editor_;
};

}  // namespace qlm
