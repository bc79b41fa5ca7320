/*
 * Sets each line of the lyrics document in a font, colour, fixed height and margins chosen by the
 * kind of its layout row, then reads back where each section came to lie. Lines are matched to
 * rows by block number, so the document must already hold the layout's text. Styling has to come
 * before measuring, because a section's bottom is worked out from the fixed line height in its
 * last paragraph.
 */
#include "app/song/lyrics/line_faces.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include "app/kit/theme/tokens.h"
#include "models/song/song_texts.h"

namespace qlm {
namespace {

using namespace ui;
using enum SongLyricsRowKind;

struct LineFace {
  QTextCharFormat letters;
  QTextBlockFormat paragraph;
};

LineFace makeFace(const QFont& font, const QColor& ink, int lineHeight, int spaceBefore = 0,
                  int spaceAfter = 0) {
  LineFace face;
  face.letters.setFont(font);
  face.letters.setForeground(ink);
  face.paragraph.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
  face.paragraph.setTopMargin(spaceBefore);
  face.paragraph.setBottomMargin(spaceAfter);
  return face;
}

LineFace wordsFace(int lineHeight) {
  return makeFace(toQFont(SongLyricsTextView::lyricFont), tokens::pageText1, lineHeight);
}

LineFace headingFace(int spaceBefore) {
  QFont capitals = toQFont({.size = 12, .weight = Weight::semibold, .tracking = 0.72});
  capitals.setCapitalization(QFont::AllUppercase);
  return makeFace(capitals, tokens::pageText2, 26, spaceBefore, 4);
}

// Indexes rows unchecked, so the line must have a row. The faces are static, which keeps the
// returned reference valid after the call.
const LineFace& faceOf(const QTextBlock& line, const std::vector<SongLyricsRow>& rows) {
  static const LineFace headingLine = headingFace(12), firstHeadingLine = headingFace(0),
                        lyricLine = wordsFace(SongLyricsTextView::pageLineHeight),
                        emptyLyricLine = wordsFace(12), blankLine = wordsFace(14);
  const auto kind = rows[line.blockNumber()].kind;
  if (kind == heading) return line.position() == 0 ? firstHeadingLine : headingLine;
  // Where words are about to be typed, the caret stands as tall as they will.
  const bool followsHeading = line.position() > 0 && rows[line.blockNumber() - 1].kind == heading;
  // With rows heading, blank, heading the blank is 27 high; with lyric, blank, lyric it is 14. A
  // blank last line also gets the full 27.
  if (kind == blank) return followsHeading || !line.next().isValid() ? lyricLine : blankLine;
  return isBlank(line.text()) ? emptyLyricLine : lyricLine;
}

// An empty line has no fragments, so the loop passes over it and the block's own character format
// decides.
bool wears(const QTextBlock& line, const LineFace& face) {
  for (auto run = line.begin(); !run.atEnd(); ++run) {
    if (run.fragment().charFormat() != face.letters) return false;
  }
  return line.blockFormat() == face.paragraph && line.charFormat() == face.letters;
}

int topOf(const QTextBlock& line) {
  return qRound(line.document()->documentLayout()->blockBoundingRect(line).top());
}

// Counts wrapped rows: a lyric line with its top at 100 that wraps onto two ends at 100 + 2 * 27 =
// 154. The margin below is left out.
int bottomOf(const QTextBlock& line) {
  const int top = topOf(line);
  return top + line.layout()->lineCount() * qRound(line.blockFormat().lineHeight());
}

QRect lettersOf(const QTextBlock& line) {
  const QTextLayout& set = *line.layout();
  return set.lineCount() == 0 ? QRect() : set.lineAt(0).naturalTextRect().translated(set.position()).toRect();
}

// Looks only at the lines after the first, so a section of one line holds no words. The last line
// must not come before the first, or the walk would miss it.
bool holdsNoWords(QTextBlock line, const QTextBlock& last) {
  while (line != last) {
    line = line.next();
    if (!isBlank(line.text())) return false;
  }
  return true;
}

}  // namespace

void styleLyrics(QTextDocument& document, const SongLyricsLayout& layout) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (auto line = document.begin(); isIndexOf(line.blockNumber(), layout.rows()); line = line.next()) {
    const LineFace& face = faceOf(line, layout.rows());
    if (wears(line, face)) continue;
    cursor.setPosition(line.position());
    cursor.setBlockFormat(face.paragraph);
    cursor.setBlockCharFormat(face.letters);
    // setCharFormat restyles only selected letters, so the selection must span the line; the block
    // character format set above serves an empty one.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(face.letters);
  }
  cursor.endEditBlock();
}

std::vector<SongSectionFrame> measureSections(const QTextDocument& document, const SongLyricsLayout& layout) {
  std::vector<SongSectionFrame> frames;
  for (int section = 0; section <= layout.rows().back().section; ++section) {
    const auto lines = layout.sectionLines(section);
    // A section without lines, or one that reaches past the document's end, gets no frame.
    if (!lines || lines->last >= document.blockCount()) continue;
    const QTextBlock first = document.findBlockByNumber(lines->first);
    const QTextBlock last = document.findBlockByNumber(lines->last);

    SongSectionFrame frame{.section = section,
                           .hasHeading = layout.rows()[lines->first].kind == heading,
                           .top = topOf(first),
                           .bottom = bottomOf(last)};
    frame.firstLine = lettersOf(first);
    const QTextBlock below = first.next();
    // A heading may be its section's only line, so the line below can belong to the next section;
    // it counts only if it is blank.
    if (frame.hasHeading && holdsNoWords(first, last) && below.isValid() && isBlank(below.text()))
      frame.emptyLineTop = topOf(below);
    frames.push_back(frame);
  }
  return frames;
}

}  // namespace qlm
