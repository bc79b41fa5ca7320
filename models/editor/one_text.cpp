/*
 * Converts between offsets and line numbers by searching for line feeds, and swaps neighbouring
 * lines. Nothing is cached: each call scans the text again, and offsets outside it are clamped.
 * moveLine builds on the others, turning the caret into a line and column and back into an offset.
 */
#include "models/editor/one_text.h"

#include <algorithm>

namespace qlm::OneText {

namespace {

constexpr QChar lineFeed = u'\n';

int clamped(const QString& text, int offset) { return std::clamp(offset, 0, int(text.size())); }

int nextLineFeed(const QString& text, int from) {
  const auto found = text.indexOf(lineFeed, from);
  return int(found < 0 ? text.size() : found);
}

}  // namespace

QString normalizeLines(const QString& text) {
  if (!text.contains(u'\r')) return text;
  QString normal;
  normal.reserve(text.size());
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar unit = text[at];
    const bool isBreak = unit == u'\r' || unit == lineFeed;
    normal += isBreak ? lineFeed : unit;
    const QChar partner = unit == lineFeed ? u'\r' : lineFeed;
    // A pair in either order is one break, while two equal units are two: "\r\n" gives one line
    // feed, "\n\n" keeps both.
    if (isBreak && at + 1 < text.size() && text[at + 1] == partner) ++at;
  }
  return normal;
}

QStringList splitLines(const QString& text) { return text.split(lineFeed); }

int lineOf(const QString& text, int offset) {
  return int(QStringView(text).first(clamped(text, offset)).count(lineFeed));
}

int startOfLine(const QString& text, int line) {
  int start = 0;
  // Without a further line feed the search answers the length, and the added 1 would pass the end
  // but for the clamp.
  for (; line > 0 && start < text.size(); --line) start = clamped(text, nextLineFeed(text, start) + 1);
  return start;
}

int endOfLine(const QString& text, int line) { return nextLineFeed(text, startOfLine(text, line)); }

std::optional<SongLyricsEdit> moveLine(const QString& text, int caret, int direction) {
  QStringList lines = splitLines(text);
  const int line = lineOf(text, caret);
  const int target = line + (direction > 0 ? 1 : -1);
  if (direction == 0 || target < 0 || target >= lines.size()) return std::nullopt;

  // Taken before the swap. In "ab\ncde" a caret at 4 is in column 1; moving up gives "cde\nab"
  // with the caret at 1.
  const int column = clamped(text, caret) - startOfLine(text, line);
  lines.swapItemsAt(line, target);
  const QString moved = lines.join(lineFeed);
  return SongLyricsEdit{moved, startOfLine(moved, target) + column};
}

}  // namespace qlm::OneText
