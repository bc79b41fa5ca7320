// Inline formatting of a show's words: the bold, italic, underline and strike toggles, the text and
// highlight colours, and the selection they apply to, one span of stored text for each box it touches.
// Plain values; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

enum class ShowTextToggle : std::uint8_t { bold, italic, underline, strike };
[[nodiscard]] QString rawValue(ShowTextToggle toggle);
// "Bold", "Italic", "Underline", "Strikethrough": also the undo label of a press.
[[nodiscard]] QString label(ShowTextToggle toggle);
[[nodiscard]] bool isSet(ShowTextToggle toggle, const pb::InlineStyle& style);

enum class ShowTextColourKind : std::uint8_t { text, highlight };
[[nodiscard]] QString rawValue(ShowTextColourKind kind);
// "Text color" or "Background color": also the undo label.
[[nodiscard]] QString title(ShowTextColourKind kind);

struct ShowTextColourState {
  // Every unit has the same colour: its colour text, or none for the box's own colour or no highlight.
  [[nodiscard]] static ShowTextColourState uniform(std::optional<QString> hex) {
    return {false, std::move(hex)};
  }
  [[nodiscard]] static ShowTextColourState mixed() { return {true, std::nullopt}; }

  bool isMixed = false;
  std::optional<QString> hex;

  bool operator==(const ShowTextColourState&) const = default;
};

// The part of one text box's stored words that a selection covers. Offsets count UTF-16 units.
struct ShowWordsSpan {
  int slide = 0;
  std::uint32_t element = 0;
  int start = 0;
  int end = 0;
  // The first and last line it touches, counted from the box's first line that is not blank.
  int firstLine = 0;
  int lastLine = 0;

  bool operator==(const ShowWordsSpan&) const = default;
};

// At most one span a box, in slide order.
struct ShowWordsSelection {
  static const ShowWordsSelection none;

  std::vector<ShowWordsSpan> spans;

  [[nodiscard]] bool isEmpty() const { return spans.empty(); }
  bool operator==(const ShowWordsSelection&) const = default;
};
inline const ShowWordsSelection ShowWordsSelection::none{};

// What the words editor draws: styled ranges of the words text, and the lines that are not body.
struct ShowWordsFormatting {
  struct Run {
    // A UTF-16 offset into the words text, and a length.
    int location = 0;
    int length = 0;
    pb::InlineStyle style;
  };

  std::vector<Run> runs;
  std::map<int, pb::LineLevel> levels;
};

}  // namespace qlm
