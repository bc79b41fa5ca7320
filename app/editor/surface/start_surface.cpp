/*
 * Puts together the column shown with nothing open: the ask field with its explanation, the acts,
 * the recent documents and the playlist's needs. Typing goes into the ask model, and the act rows
 * read their titles and selection from there, so Up, Down and Return in the field work on the same
 * selection as the rows. The field also takes the keyboard when it appears, if that is free, and
 * turns a pasted lyric sheet into a song.
 */
#include "app/editor/surface/start_surface.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/editor/page/editor_key_view.h"
#include "app/editor/page/held_keys.h"
#include "app/editor/page/page_controls.h"
#include "app/editor/page/reading_column.h"
#include "app/editor/slide_size.h"
#include "app/editor/surface/start_rows.h"
#include "app/kit/kit.h"
#include "models/editor/surface/editor_surface_model.h"

namespace qlm {

using namespace ui;

namespace {

namespace Metrics = EmptyStateMetrics;

// The column is as wide as the rows, which overhang the texts.
constexpr Insets textMargin(int below) { return {Metrics::rowInset, 0, Metrics::rowInset, below}; }

// A lyric sheet makes a song; any other text is left for the field to paste.
bool takesPaste(EditorSurfaceModel& model, const QKeyEvent& key) {
  // The pastedText hook may be unset, and then the field deals with the paste itself.
  if (!key.matches(QKeySequence::Paste) || !model.pastedText) return false;
  const QString pasted = model.pastedText().value_or("");
  if (!EditorSurfaceModel::isLyricSheet(pasted)) return false;
  // A sheet counts as handled even when no song could be made from it. Returning false here would
  // let the field paste its many lines after the beep.
  if (!model.pasteLyrics(pasted)) QApplication::beep();
  return true;
}

// Leaves the keyboard alone while the operator has it somewhere else in the window.
void takeFocusOnArrival(FieldElement& field) {
  // The keyboard is free if nothing in the window has it, if its holder is hidden, such as a page
  // just closed, or if the holder contains this field. A visible holder inside the same editor
  // column gives way too. One elsewhere keeps it.
  const QWidget* focused = field.window()->focusWidget();
  const QWidget* editor = enclosing<EditorKeyView>(&field);
  const bool isFree = !focused || !focused->isVisible() || focused->isAncestorOf(&field);
  if (field.isVisible() && (isFree || (editor && editor->isAncestorOf(focused)))) field.beginEditing();
}

View askField(EditorSurfaceModel& model) {
  const auto field = textField(model.ask.text, [&](const QString& typed) { model.ask.setText(typed); });
  return field.bare()
      .font({.size = Metrics::askSize, .weight = Weight::bold, .tracking = Metrics::askTracking})
      .placeholder(EmptyStateText::askPlaceholder)
      .placeholderInk(tokens::textChordFaint)
      .onSubmit([&](const QString&) {
        // A new song's page is built and given the keyboard a little later.
        const bool makesSong = model.ask.selectedAct() == StartAct::newSong;
        // On failure no page is coming, so the keys must not be held. Which act it was is read
        // before this call, so the answer holds whatever opening does to the selection.
        if (!model.openSelected()) return QApplication::beep();
        if (makesSong) holdKeys();
      })
      .onKey(Qt::Key_Up, [&] { model.moveSelection(-1); })
      .onKey(Qt::Key_Down, [&] { model.moveSelection(1); })
      .onKey([&](const QKeyEvent& key) { return takesPaste(model, key); })
      .onShown([element = field.get()](bool isShown) {
        // The check is posted rather than made at once, and the field may have been hidden again
        // by the time it runs, which is why takeFocusOnArrival looks at its visibility.
        if (isShown) postToMain(element, [element] { takeFocusOnArrival(*element); });
      })
      .ink(tokens::textPrimary)
      .height(Metrics::askHeight)
      .label(EmptyStateText::askPlaceholder)
      .id("editor-empty-ask");
}

View askSubLine() {
  const TextRuns lead{{EmptyStateText::askSubLead},
                      {EmptyStateText::askSubExample, tokens::textTertiary, Weight::medium},
                      {EmptyStateText::askSubMiddle}};
  // In a narrow column the key and the rest go on a second line, so that the example stays readable.
  return flow({.lineSpacing = 4}, richText(lead).font(Metrics::subSize),
              row(pageKeycap(EmptyStateText::askSubKey()).rigid(),
                  text(EmptyStateText::askSubTail).font(Metrics::subSize)))
      .ink(tokens::textPlaceholder);
}

// The heading may be a fixed text or a function: the recent list passes the first, the needs the
// second, because their heading names a playlist that can change.
View headedList(Value<QString> heading, View rows) {
  const auto head = text(std::move(heading), Metrics::listheadSize, tokens::textPlaceholder, Weight::semibold)
                        .tracking(Metrics::listheadTracking)
                        .margin(textMargin(Metrics::listheadBelow))
                        .role(QAccessible::Heading)
                        .entrance();
  return column({.align = Align::fill}, head, rows);
}

View recents(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails) {
  const auto rows =
      forEach(column({.align = Align::fill}), model.recentRows, &RecentRow::target,
              [&](const Published<RecentRow>& recent) { return recentRowView(model, thumbnails, recent); });
  // Heading and rows are hidden together when the list is empty, so no heading stands over
  // nothing.
  return headedList(EmptyStateText::recentHeading, rows).margin({0, 0, 0, Metrics::rowsBelow}).visible([&] {
    return !model.recentRows->empty();
  });
}

View needs(EditorSurfaceModel& model) {
  const auto rows = forEach(column({.align = Align::fill}), model.needs, &PlaylistNeed::row,
                            [&](const PlaylistNeed& need) { return needRowView(model, need); });
  return headedList([&] { return EmptyStateText::needsHeading(model.playlistTarget().name); }, rows)
      .visible([&] { return !model.needs->empty(); });
}

}  // namespace

View startSurface(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails) {
  // The field and the line below it are inset by textMargin while the rows take the full width,
  // which lines up the rows' contents with the texts.
  const auto content = column(
      {.padding = {0, Metrics::topPadding, 0, Metrics::bottomPadding}, .align = Align::fill},
      askField(model).margin(textMargin(Metrics::askBelow)).entrance(),
      askSubLine().margin(textMargin(Metrics::subBelow)).entrance(),
      startActRows(model).margin({0, 0, 0, Metrics::actsBelow}), recents(model, thumbnails), needs(model));

  // One state is shared by readingColumn and followingGutter, so both work with the same side
  // room.
  const State<int> gutter(EditorPageMetrics::sidePadding);
  const View surface =
      scrollView(readingColumn(content, gutter, Metrics::rowInset)).softEdges(tokens::surfacePaneNav);
  // The model has to know the card size in device pixels, and the ratio can change with the
  // screen. At a ratio of 1 or 2 the size is doubled, at 3 it is tripled.
  onPixelSizeChange(surface, [&model, surface] {
    model.setCardSize(thumbnailPixels({Metrics::thumbWidth, Metrics::thumbHeight}, *surface.get()));
  });
  return followingGutter(surface, gutter).id("editor-empty");
}

}  // namespace qlm
