/*
 * Ties every line of a song's text to the stored section and line it shows, then answers caret and
 * edit questions from that table of rows. The constructor runs a one-shot matcher over the text
 * and sections, and the queries rely on its giving exactly one row for each text line. They find a
 * row or a section's span and turn line numbers into offsets. Edits split the text again, change
 * the list of lines and return new text with a caret, leaving the layout as it was.
 */
#include "models/song/lyrics_layout.h"

#include <algorithm>

#include "models/song/song_texts.h"

namespace qlm {
namespace {

using enum SongLyricsRowKind;

constexpr QChar lineFeed = u'\n';
constexpr QChar carriageReturn = u'\r';

// The lines of text that one stored line takes up: several, should it hold line endings of its own.
struct StoredLine {
  QStringList lines{QString()};
  // It ends in a carriage return, which the line feed that joins it to the next one completes.
  bool endsOpen = false;
};

StoredLine split(const QString& stored, bool followsOpenEnding) {
  StoredLine made;
  // The unit that the other kind of ending would pair up with.
  QChar pending = followsOpenEnding ? QChar() : lineFeed;
  // Two unlike endings in a row count once and two like ones count twice: "a\r\nb" gives a and b,
  // but "a\n\nb" gives a, an empty line and b. Unless the line before ended open, the joining line
  // feed is pending at the start, so a leading carriage return pairs with it.
  for (const QChar unit : stored) {
    const bool isEnding = unit == lineFeed || unit == carriageReturn;
    const bool startsLine = isEnding && (pending.isNull() || pending == unit);
    if (!isEnding) made.lines.last() += unit;
    if (startsLine) made.lines.append(QString());
    pending = startsLine ? unit : QChar();
  }
  made.endsOpen = pending == carriageReturn;
  // The line feed that joins the next stored line completes this ending, so "a\r" takes up one
  // line and not two.
  if (made.endsOpen) made.lines.removeLast();
  return made;
}

// Matches the text's lines against the stored ones in order. Words that do not match are a heading.
class RowMatcher {
 public:
  RowMatcher(const QString& text, const LyricSections& sections)
      : lines_(OneText::splitLines(text)), sections_(sections), section_(sections.empty() ? -1 : 0) {}

  std::vector<SongLyricsRow> rows() && {
    // Both steps add at least one row, so the loop ends. The stored line is tried first, because
    // whatever fails to match it becomes a heading or a blank.
    while (std::ssize(rows_) < lines_.size()) {
      if (!takeStoredLine()) takeOtherLine();
    }
    return std::move(rows_);
  }

 private:
  [[nodiscard]] int storedCount() const { return section_ < 0 ? 0 : sections_[section_].lines_size(); }

  bool takeStoredLine() {
    if (line_ >= storedCount()) return false;
    const auto stored = split(qs(sections_[section_].lines(line_)), endsOpen_);
    const auto same = [](const QString& left, const QString& right) {
      return left == right || (isBlank(left) && isBlank(right));
    };
    // mid() stops at the end of the text, so a stored line that would run past it compares unequal
    // and adds no rows.
    if (!std::ranges::equal(stored.lines, lines_.mid(std::ssize(rows_), stored.lines.size()), same)) return false;
    rows_.insert(rows_.end(), stored.lines.size(), {lyric, section_, line_++});
    hasEntered_ = true;
    endsOpen_ = stored.endsOpen;
    return true;
  }

  void takeOtherLine() {
    endsOpen_ = false;
    if (isBlank(lines_.at(std::ssize(rows_))))
      return rows_.push_back(hasEntered_ ? SongLyricsRow{blank, section_, storedCount()} : SongLyricsRow{blank});
    // Until something of the first section has been seen, a heading belongs to that section; later
    // ones move on to the next. In the last section, further unmatched words stay as more heading
    // rows.
    if (hasEntered_ && section_ + 1 < sections_.size()) {
      ++section_;
      line_ = 0;
    }
    rows_.push_back({heading, section_});
    hasEntered_ = true;
  }

  const QStringList lines_;
  const LyricSections& sections_;
  std::vector<SongLyricsRow> rows_;
  int section_;
  int line_ = 0;
  bool hasEntered_ = false;
  bool endsOpen_ = false;
};

SongLyricsEdit editOf(const QStringList& lines, int caretLine) {
  const QString text = lines.join(lineFeed);
  return {text, OneText::startOfLine(text, caretLine)};
}

SongLyricsEdit withLinesAfter(const QStringList& lines, int after, const QStringList& added) {
  return editOf(lines.first(after + 1) + QStringList{QString()} + added + lines.mid(after + 1), after + 2);
}

// The blank lines after a section go with it; for the last section, those before it.
SongLyricsEdit withoutSection(QStringList lines, LineRange section) {
  int start = section.first;
  int end = section.last + 1;
  while (end < lines.size() && isBlank(lines[end])) ++end;
  while (end == lines.size() && start > 0 && isBlank(lines[start - 1])) --start;
  lines.remove(start, end - start);
  return editOf(lines, std::min(start, int(lines.size()) - 1));
}

}  // namespace

// The matcher reads text_ and not the moved-from parameter, so text_ has to stay declared before
// rows_.
SongLyricsLayout::SongLyricsLayout(QString text, const LyricSections& sections)
    : text_(std::move(text)), rows_(RowMatcher(text_, sections).rows()) {}

const SongLyricsRow& SongLyricsLayout::rowAt(int offset) const { return rows_[OneText::lineOf(text_, offset)]; }

bool SongLyricsLayout::hasHeading() const {
  return std::ranges::any_of(rows_, [](const auto& row) { return row.kind == heading && row.section >= 0; });
}

std::optional<LineRange> SongLyricsLayout::sectionLines(int section) const {
  std::optional<LineRange> range;
  for (int line = 0; line < std::ssize(rows_); ++line) {
    // Blank rows are left out, so the range ends on a heading or on stored words; an empty stored
    // line that matched is a lyric row and counts.
    if (rows_[line].section == section && rows_[line].kind != blank) range = {range ? range->first : line, line};
  }
  return range;
}

std::optional<TextRange> SongLyricsLayout::headingRange(int section) const {
  const auto lines = sectionLines(section);
  if (!lines || rows_[lines->first].kind != heading) return std::nullopt;
  return TextRange{OneText::startOfLine(text_, lines->first), OneText::endOfLine(text_, lines->first)};
}

std::optional<int> SongLyricsLayout::endOfFirstRow(auto matches) const {
  const auto found = std::ranges::find_if(rows_, matches);
  if (found == rows_.end()) return std::nullopt;
  return OneText::endOfLine(text_, int(found - rows_.begin()));
}

std::optional<int> SongLyricsLayout::revealOffset(int section) const {
  const auto lines = sectionLines(section);
  if (!lines) return std::nullopt;
  return endOfFirstRow([section](const auto& row) { return row.section == section && row.kind == lyric; })
      .value_or(OneText::endOfLine(text_, lines->last));
}

std::optional<int> SongLyricsLayout::offsetOf(int section, int line) const {
  const auto lines = sectionLines(section);
  if (!lines) return std::nullopt;
  return endOfFirstRow([=](const auto& row) { return row == SongLyricsRow{lyric, section, line}; })
      .value_or(OneText::endOfLine(text_, lines->first));
}

std::optional<int> SongLyricsLayout::sectionJump(int caret, bool backward) const {
  const int from = OneText::lineOf(text_, caret);
  // Going back passes over the heading right above, or the caret would land where it is.
  for (int line = backward ? from - 2 : from + 1; isIndexOf(line, rows_); line += backward ? -1 : 1) {
    if (rows_[line].kind == heading) return OneText::endOfLine(text_, line + 1);
  }
  return std::nullopt;
}

std::optional<SongLyricsEdit> SongLyricsLayout::sectionEdit(SongSectionEdit edit, int section) const {
  const auto range = sectionLines(section);
  if (!range) return std::nullopt;
  const QStringList lines = OneText::splitLines(text_);
  if (edit == SongSectionEdit::remove) return withoutSection(lines, *range);
  const bool copies = edit == SongSectionEdit::duplicate;
  // The separator comes on top of the added lines, so adding below a section gives two empty
  // lines, with the caret on the second.
  return withLinesAfter(lines, range->last,
                        copies ? lines.mid(range->first, range->last - range->first + 1) : QStringList{QString()});
}

std::optional<SongLyricsEdit> SongLyricsLayout::tidyHeading(int caret, const QString& spelling) const {
  QStringList lines = OneText::splitLines(text_);
  const int line = OneText::lineOf(text_, caret);
  // Without this return, each call on a heading already spelt so would open one more empty line.
  if (lines[line] == spelling) return std::nullopt;
  lines[line] = spelling;
  lines.insert(line + 1, QString());
  return editOf(lines, line + 1);
}

}  // namespace qlm
