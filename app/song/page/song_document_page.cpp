/*
 * Builds a song's page from two halves that compactDocumentPage puts together: the header lines
 * with chips and arrangement, and the scrolling words with a margin on each side. One LitSection
 * is made for each page and given to both the arrangement block and the lyrics editor, so the two
 * share it. The editor's showsNewSongTip drives both halves: while it holds, the tip stands under
 * the words, and otherwise the arrangement stands in the header. The views keep references to the
 * editor and read it again as its state changes.
 */
#include "app/song/page/song_document_page.h"

#include "app/editor/page/compact_page.h"
#include "app/kit/kit.h"
#include "app/song/page/arrangement_block.h"
#include "app/song/page/header_chips.h"
#include "app/song/page/page_fields.h"
#include "models/editor/page/page_metrics.h"
#include "models/song/editor/song_editor_view_model.h"

namespace qlm {

using namespace ui;

namespace {

View noticeRow(SongLyrics& lyrics) {
  return row({.spacing = 8, .align = Align::start},
             text([&lyrics] { return lyrics.notice->value_or(QString()); }, tokens::textPageValue, tokens::pageText3)
                 .wrap()
                 .expandX(),
             iconButton("close", "Close", [&lyrics] { lyrics.notice = std::nullopt; }, 20, 10))
      .padding({lyricsWordsLeft, 0, 0, 8})
      .id("song-editor-lyrics-notice");
}

// Key pieces become outlined badges and the rest plain text, with both font sizes multiplied by
// the scale: at 0.8, 13 becomes 10.4 and 11 becomes 8.8. The pieces are decorative because
// newSongTip gives the whole line a single spoken label.
View tipLine(qreal scale) {
  const auto run = [scale](const SongPageTipRun& piece) -> View {
    if (!piece.isKey) return text(piece.text, 13 * scale, tokens::pageText4).decorative();
    return badge(piece.text, {.font = {.size = 11 * scale, .design = Design::mono},
                              .ink = tokens::pageText3,
                              .fill = transparent,
                              .border = tokens::pageLine2,
                              .padding = {4, 0}})
        .rigid()
        .decorative();
  };
  return row(each(SongPage::newSongTip(), run));
}

// It stays on one line, in smaller type where the page is narrow.
View newSongTip() {
  constexpr qreal smallest = 0.8;
  QString spoken;
  for (const auto& piece : SongPage::newSongTip()) spoken += piece.text;
  // The width at full size is measured on a row built just for this, which the unique_ptr deletes
  // at the end of the statement. The callbacks below capture the number by value, since they run
  // after this function has returned.
  const int fullWidth = std::unique_ptr<QWidget>(tipLine(1).get())->sizeHint().width();
  return measured([fullWidth](const Published<QSize>& room) {
           return switchOn([&room, fullWidth] { return room->width() >= fullWidth ? 1.0 : smallest; }, tipLine);
         })
      .hugY()
      .height(20)
      .margin({lyricsWordsLeft, 0, 0, 0})
      .role(QAccessible::StaticText)
      .label(spoken)
      .id("song-page-tip");
}

// The gutter of the words lies in the page's left margin, as far as that has room for it.
View wordsRegion(SongEditorViewModel& editor, const LitSection& lit, const Published<int>& margin) {
  // Fills the height left under the words, so that a click on the empty page still puts the
  // keyboard in them.
  const View belowWords =
      box().expand().cursor(Qt::IBeamCursor).onClick([&editor](const Click&) { editor.wordsFocus.request(); });
  const View words =
      column({.align = Align::fill},
             when([&editor] { return editor.lyrics.notice->has_value(); }, [&editor] { return noticeRow(editor.lyrics); }),
             songLyricsEditor(editor, lit),
             when([&editor] { return editor.showsNewSongTip(); }, newSongTip).transition(), belowWords);
  // The left spacer is narrower than the right one by lyricsWordsLeft, the inset that the notice
  // and the tip also use. If that were 40 and the margin 100, the spacer would be 60 and the words
  // would start at 100, level with the margin.
  return scrollView(row({.align = Align::fill}, box().width([&margin] { return margin() - lyricsWordsLeft; }), words.expandX(),
                        box().width(margin)))
      .id("song-editor");
}

View headerLines(SongEditorViewModel& editor, const Published<int>& moreRequests, const LitSection& lit) {
  return column({.spacing = EditorPageHeaderMetrics::lineGap, .align = Align::fill},
                songHeaderChipsRow(editor, moreRequests),
                when([&editor] { return !editor.showsNewSongTip(); },
                     [&editor, lit] { return songArrangementBlock(editor, lit); })
                    .transition(MotionTransition::drop));
}

}  // namespace

View songDocumentPage(SongEditorViewModel& editor, const Published<int>& moreRequests) {
  // The body's builder below captures this local by reference, so it may be called only before
  // songDocumentPage returns.
  const LitSection lit;
  return compactDocumentPage(
      editor, {.title = songTitleField(editor),
               .lines = headerLines(editor, moreRequests, lit),
               .bodyWithGutter = [&](const Published<int>& margin) { return wordsRegion(editor, lit, margin); }});
}

}  // namespace qlm
