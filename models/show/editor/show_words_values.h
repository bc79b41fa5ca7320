// A show's words as one text: each slide's lines, one blank line between slides, and room at the end
// for a new slide. Plain values and the words view's interface; main thread for the interface.
#pragma once

#include <QString>
#include <cstdint>

namespace qlm {

enum class ShowWordsState : std::uint8_t {
  // Nothing read yet, or the last read failed.
  unread,
  editable,
  // The words are empty and a sentence says why.
  readOnly,
};

// Lines from 0, the end not included.
struct LineSpan {
  int start = 0;
  int end = 0;

  [[nodiscard]] int count() const { return end - start; }
  [[nodiscard]] bool contains(int line) const { return start <= line && line < end; }
  bool operator==(const LineSpan&) const = default;
};

// What the words editor draws: a slide, or a line where a new slide can be typed.
struct ShowPagePart {
  enum class Kind : std::uint8_t { slide, pending };

  [[nodiscard]] static ShowPagePart slide(int index, LineSpan lines) { return {Kind::slide, index, lines}; }
  [[nodiscard]] static ShowPagePart pending(int line) { return {Kind::pending, 0, {line, line + 1}}; }

  Kind kind = Kind::slide;
  // Of a slide.
  int index = 0;
  LineSpan lines;

  [[nodiscard]] bool isPending() const { return kind == Kind::pending; }
  bool operator==(const ShowPagePart&) const = default;
};

// One row of the show's theme choice.
struct ShowThemeRow {
  // 0 for the library's default.
  std::uint64_t theme = 0;
  QString name;
  bool isCurrent = false;

  bool operator==(const ShowThemeRow&) const = default;
};

// What the words view does for the model. Offsets are UTF-16 units of the words text.
class ShowWordsCaretHost {
 public:
  virtual ~ShowWordsCaretHost() = default;

  // An empty selection at the offset, clamped into the text and scrolled into view.
  virtual void placeWordsCaret(int offset, bool focus) = 0;
  virtual void revealWordsLine(int line) = 0;
  virtual void revealWordsBlockRow(int slide, int row) = 0;
};

}  // namespace qlm
