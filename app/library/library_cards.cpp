/*
 * Paints the pieces that song rows and show cards are put together from, and the fold row that
 * both lists share. A card first paints its ground and gets back the content area, then cuts
 * pieces off it with `Slices`, and gives what is left to the two text lines. The order of the
 * calls therefore sets the layout: what is taken from the right first ends up furthest right.
 */
#include "app/library/library_cards.h"

#include "models/library/library_card_text.h"
#include "models/library/service_membership.h"

namespace qlm::LibraryCard {
namespace {

using namespace ui;

constexpr Insets groundInsets{0, 1};
constexpr Insets contentInsets{10, 0};
constexpr int trailingGap = 8;
constexpr int addButtonSide = 24;
constexpr ButtonLook addButtonLook{.normal = {.fill = tokens::surfaceSelected, .ink = tokens::libraryText1},
                                   .hovered = {tokens::pageKeyCurrent}};
constexpr int foldHeight = 32;
constexpr int foldTopMargin = 4;

}  // namespace

// A fill that is passed in beats selection, and selection beats hover. The content area is
// measured from the whole card and not from the ground, so the two insets do not add up.
QRect paintGround(const ItemPainter& card, std::optional<QColor> fill) {
  const QColor resting = card.isHovered ? tokens::libraryHover : QColor();
  card.surface(card.rect - groundInsets,
               {.fill = fill.value_or(card.isSelected ? tokens::surfaceCardSelected : resting),
                .radius = tokens::radiusCard});
  return card.rect - contentInsets;
}

TextRuns title(const QString& text, const QString& query, bool isUntitled) {
  if (isUntitled) return {{text, tokens::libraryText3}};
  const auto match = LibraryCardText::match(query, text);
  if (!match) return {{text}};
  return {{text.left(match->start)},
          {text.mid(match->start, match->length), tokens::textPrimary, Weight::semibold},
          {text.mid(match->start + match->length)}};
}

void paintLines(const ItemPainter& card, const QRect& where, const TextRuns& title, const QString& line,
                const QColor& lineInk) {
  const int titleHeight = lineHeight(titleStyle.font);
  // The two lines are placed as one block, with 1 between them; `takeTop` then takes that same 1
  // off, so both sums must change together.
  Slices lines{aligned(where, {where.width(), titleHeight + 1 + lineHeight(lineStyle.font)})};
  card.text(lines.takeTop(titleHeight, 1), title, titleStyle);
  card.text(lines.rest, line, {lineStyle.font, lineInk});
}

void paintAddButton(ItemPainter& card, Slices& from, const QString& id, Action add) {
  const QRect place = aligned(from.takeRight(addButtonSide, trailingGap), {addButtonSide, addButtonSide});
  // Comes after the place is taken: 24 and a gap of 8 are gone from `from` either way, so the text
  // beside it does not jump on hover.
  if (!card.isHovered && !card.isSelected) return;
  card.button(place, {.id = id,
                      .label = LibraryCardText::addTooltip,
                      .press = std::move(add),
                      .icon = "add",
                      .look = addButtonLook});
}

void paintAddedMark(ItemPainter& card, Slices& from, const QColor& ink) {
  constexpr Font font{tokens::textBandTitle};
  const QString mark = "✓ " + LibraryCardText::added;
  // Measured with the font that draws it, so the mark takes just the width that its text needs.
  const QRect place = from.takeRight(textWidth(mark, font), trailingGap);
  card.text(place, mark, {font, ink});
  card.part({.id = "library-added-mark",
             .label = ServiceMembership::label,
             .rect = place,
             .help = ServiceMembership::label,
             .role = QAccessible::StaticText});
}

// The noun serves both the id and the caption, so songs give "library-fold-song" and shows
// "library-fold-show". Being unselectable matters to the lists, whose select handlers do not test
// for a fold.
ItemInfo Fold::info() const {
  return {.id = "library-fold-" + noun,
          .label = LibraryCardText::foldTitle(count, noun),
          .value = isOpen ? "1" : "0",
          .height = foldHeight,
          .isSelectable = false};
}

void Fold::paint(const ItemPainter& row) const {
  // Of the row's height of 32, the top 4 stay bare to set the fold apart from the card above,
  // which leaves 28 for ground and text.
  const QRect rect = row.rect - Insets(0, foldTopMargin, 0, 0);
  if (row.isHovered)
    row.surface(rect - groundInsets, {.fill = tokens::libraryHover, .radius = tokens::radiusControl});
  const QColor ink = row.isHovered ? tokens::libraryText2 : tokens::libraryText3;
  Slices line{rect - contentInsets};
  row.icon(line.takeLeft(10, 6), isOpen ? "caret-open" : "caret-shut", ink, 9);
  row.text(line.rest, LibraryCardText::foldTitle(count, noun), {lineStyle.font, ink});
}

}  // namespace qlm::LibraryCard
