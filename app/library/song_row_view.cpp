/*
 * Paints one song card from the values its owner fills in, and keeps no state of its own. The top
 * part, as high as a plain card, holds the title, the second line and the marks at the right; in
 * an opened row, the rest shows the first line of the words and the section chips. Being on air
 * changes the ground, the inks and the second line together.
 */
#include "app/library/song_row_view.h"

#include "app/library/library_cards.h"

namespace qlm {
namespace {

using namespace ui;

constexpr Font markFont{tokens::textSectionName, Weight::regular, Design::mono};

// Dim inks would be lost on the red ground of the song on air.
struct Inks {
  QColor line, mark, edge;
};
constexpr Inks restingInks{tokens::libraryText3, tokens::libraryText2, tokens::libraryKnobEdge};
constexpr Inks onAirInks{tokens::textPrimary, tokens::textPrimary, tokens::textPlaceholder};

void paintKeyBadge(ItemPainter& card, Slices& from, const QString& key, const Inks& inks) {
  // Adds 8 to the text's width, so a key 10 wide gets a badge of 18 by 16, with the text centred
  // in it.
  const QSize size{textWidth(key, markFont) + 8, 16};
  const QRect place = aligned(from.takeRight(size.width(), 8), size);
  card.surface(place, {.border = inks.edge, .radius = tokens::radiusBadge});
  card.text(place, key, {markFont, inks.mark, Qt::AlignCenter});
  card.part({.id = "library-song-key",
             .label = "Key " + key,
             .rect = place,
             .help = "Key",
             .role = QAccessible::StaticText});
}

// As many as fit.
void paintSectionChips(const ItemPainter& card, Slices from, const QStringList& sections, const Inks& inks) {
  for (const QString& section : sections) {
    const int width = textWidth(section, markFont) + 12;
    // Stops at the first chip that does not fit, even if a later one would, so the chips shown are
    // always an unbroken start of the song's order. The gap of 4 is not counted, so the last chip
    // may reach the edge.
    if (width > from.rest.width()) return;
    const QRect chip = from.takeLeft(width, 4);
    card.surface(chip, {.fill = tokens::pageChip, .radius = tokens::radiusChip});
    card.text(chip, section, {markFont, inks.mark, Qt::AlignCenter});
  }
}

void paintDetail(ItemPainter& card, const QRect& where, const LibrarySongDetail& detail, const Inks& inks) {
  const Font font = LibraryCard::lineStyle.font;
  // Moves the drawing up by 2, closer to the line above; the accessible part below keeps the
  // unmoved area.
  Slices lines{where.translated(0, -2)};
  card.text(lines.takeTop(lineHeight(font), 5), detail.quotedFirstLine(), {font, inks.line});
  paintSectionChips(card, {lines.takeTop(18)}, detail.sections, inks);
  card.part({.id = "library-song-detail",
             .label = detail.quotedFirstLine(),
             .rect = where,
             .value = detail.sections.join(' '),
             .role = QAccessible::StaticText});
}

}  // namespace

void SongRowView::paint(ItemPainter& card) const {
  const Inks& inks = onAirCaption ? onAirInks : restingInks;
  Slices content{LibraryCard::paintGround(card, onAirCaption ? std::optional(tokens::accentRed) : std::nullopt)};
  // Taking a fixed height keeps the title and marks where they were when the row opens; what is
  // left below goes to the detail.
  Slices head{content.takeTop(LibraryCard::height)};
  LibraryCard::paintAddButton(card, head, "library-song-add", onAdd);
  // Taken after the add button and before the added mark, so from the right the order is button,
  // key, mark. A song without a key leaves no gap.
  if (!song.key.isEmpty()) paintKeyBadge(card, head, song.key, inks);
  if (isInService) LibraryCard::paintAddedMark(card, head, inks.line);

  TextRuns title = LibraryCard::title(song.title, query, song.isUntitled);
  if (onAirCaption) {
    // Overrides the ink of each run but not its weight, so a match in the title still stands out
    // in semibold on the red ground.
    for (TextRun& run : title) run.ink = tokens::textPrimary;
  }
  LibraryCard::paintLines(card, head.rest, title, onAirCaption.value_or(song.cardLine()), inks.line);
  // Counts on the list having given the row its opened height, which it does by the same test for
  // a detail.
  if (detail) paintDetail(card, content.rest, *detail, inks);
}

}  // namespace qlm
