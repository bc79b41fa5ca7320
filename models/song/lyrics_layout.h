// A song's words as one text, with each of its lines tied to the section that stores it. Offsets count
// UTF-16 units. A plain value.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/editor/one_text.h"
#include "models/song/section_vocabulary.h"

namespace qlm {

enum class SongLyricsRowKind : std::uint8_t { heading, lyric, blank };

struct SongLyricsRow {
  SongLyricsRowKind kind{};
  // -1 outside every section.
  int section = -1;
  // The stored line that a lyric row shows; -1 for a heading, and one past the last for a blank row.
  int line = -1;

  bool operator==(const SongLyricsRow&) const = default;
};

// Both ends are included.
struct LineRange {
  int first = 0;
  int last = 0;

  bool operator==(const LineRange&) const = default;
};

struct TextRange {
  int start = 0;
  int end = 0;

  bool operator==(const TextRange&) const = default;
};

enum class SongSectionEdit : std::uint8_t { addBelow, duplicate, remove };

class SongLyricsLayout {
 public:
  SongLyricsLayout() : SongLyricsLayout({}, {}) {}
  // Every line gets a row, also where the text and the sections disagree.
  SongLyricsLayout(QString text, const LyricSections& sections);

  [[nodiscard]] const QString& text() const { return text_; }
  // One for each line of the text.
  [[nodiscard]] const std::vector<SongLyricsRow>& rows() const { return rows_; }
  [[nodiscard]] const SongLyricsRow& rowAt(int offset) const;
  [[nodiscard]] bool hasHeading() const;

  // The rows of a section's heading and words.
  [[nodiscard]] std::optional<LineRange> sectionLines(int section) const;
  [[nodiscard]] std::optional<TextRange> headingRange(int section) const;

  // The end of the section's first line of words, or else of its heading.
  [[nodiscard]] std::optional<int> revealOffset(int section) const;
  // The end of a stored line, or else of the section's first row.
  [[nodiscard]] std::optional<int> offsetOf(int section, int line) const;
  // The end of the first line of the next section, or of the one before.
  [[nodiscard]] std::optional<int> sectionJump(int caret, bool backward) const;

  [[nodiscard]] std::optional<SongLyricsEdit> sectionEdit(SongSectionEdit edit, int section) const;
  // Respells the caret's line and opens an empty one below; none if it is spelt so already.
  [[nodiscard]] std::optional<SongLyricsEdit> tidyHeading(int caret, const QString& spelling) const;

  bool operator==(const SongLyricsLayout&) const = default;

 private:
  [[nodiscard]] std::optional<int> endOfFirstRow(auto matches) const;

  QString text_;
  std::vector<SongLyricsRow> rows_;
};

}  // namespace qlm
