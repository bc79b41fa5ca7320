// Lines of a text in which each line is one line of a slide, as the lyrics and words editors hold
// it. Offsets count UTF-16 units and lines count from 0. Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

// A whole new text, and where the caret goes in it.
struct SongLyricsEdit {
  QString text;
  int caret = 0;

  bool operator==(const SongLyricsEdit&) const = default;
};

namespace OneText {

// Turns every kind of line ending into one line feed, which the other functions expect.
[[nodiscard]] QString normalizeLines(const QString& text);
// Never empty: the empty text has one empty line.
[[nodiscard]] QStringList splitLines(const QString& text);
[[nodiscard]] int lineOf(const QString& text, int offset);
// Both answer the text's length for a line past the last.
[[nodiscard]] int startOfLine(const QString& text, int line);
[[nodiscard]] int endOfLine(const QString& text, int line);
// Swaps the caret's line with the one above (a negative direction) or below; the caret goes with it.
[[nodiscard]] std::optional<SongLyricsEdit> moveLine(const QString& text, int caret, int direction);

}  // namespace OneText

}  // namespace qlm
