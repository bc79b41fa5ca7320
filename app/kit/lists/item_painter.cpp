/*
 * Draws the content of one row or tile and, on the same run, records what that content declares.
 * Drawing calls pass through to the graphics functions only when `draws_` is set, while `parts`
 * and `namePlace` are filled either way. So a paint function takes the same path in both runs, and
 * a caller can read the buttons and the name's place from a run that put nothing on screen.
 */
#include "app/kit/lists/item_painter.h"

namespace qlm::ui {

ItemPainter::ItemPainter(QPainter& painter, const QRect& rect, const ItemState& state,
                         std::optional<QPoint> pointer, bool draws, OwnPictures* pictures)
    : ItemState(state), painter(painter), rect(rect), pointer_(pointer), draws_(draws), pictures_(pictures) {}

void ItemPainter::surface(const QRect& where, const Surface& surface) const {
  if (draws_) drawSurface(painter, where, surface);
}

void ItemPainter::text(const QRect& where, const QString& text, const TextStyle& style) const {
  if (draws_) drawText(painter, where, text, style);
}

void ItemPainter::text(const QRect& where, const TextRuns& runs, const TextStyle& style) const {
  if (draws_) drawText(painter, where, runs, style);
}

void ItemPainter::icon(const QRect& where, const QString& name, const QColor& ink, qreal size) const {
  if (draws_) drawIcon(painter, where, name, ink, size);
}

void ItemPainter::image(const QRect& where, const QImage& image, Fit fit, qreal radius) const {
  if (!draws_) return;
  pictures_ != nullptr ? pictures_->draw(painter, where, image, fit, radius)
                       : drawImage(painter, where, image, fit, radius);
}

bool ItemPainter::shaped(const QRect& where, const QImage& shaped, QSize from, Fit fit) const {
  // Answers true when not drawing, so a paint function that falls back on false does no needless
  // work in that run.
  return !draws_ || drawShaped(painter, where, shaped, from, fit);
}

void ItemPainter::badge(Slices& from, const QString& word, const BadgeStyle& style, int gap) const {
  const auto size = badgeSize(word, style);
  // The width comes off `from` even when nothing is drawn, so whatever is laid out after the badge
  // gets the same place in both runs.
  const auto where = aligned(from.takeRight(size.width(), gap), size);
  if (draws_) drawBadge(painter, where, word, style);
}

void ItemPainter::ground(const QRect& where, qreal radius) const {
  if (isSelected) {
    surface(where, {tokens::surfaceCardSelected, tokens::borderSelected, radius});
  } else if (isHovered) {
    surface(where, {.fill = tokens::libraryHover, .radius = radius});
  }
}

void ItemPainter::button(const QRect& where, const RowButton& button) {
  // Declared before any drawing, because the answer decides the hovered look. A button with only a
  // title uses it as its label but gets no tooltip.
  const bool isUnderPointer = part({.id = button.id,
                                    .label = button.label.isEmpty() ? button.title : button.label,
                                    .rect = where,
                                    .press = button.press,
                                    .help = button.label,
                                    .isSelected = button.isSelected,
                                    .isEnabled = button.isEnabled});
  // Later covers win: selected goes over hovered, which goes over normal. A disabled button never
  // takes the hovered look.
  auto look = button.look.normal;
  if (isUnderPointer && button.isEnabled) look.cover(button.look.hovered);
  if (button.isSelected) look.cover(button.look.selected);
  if (!look.ink.isValid()) look.ink = tokens::textSecondary;

  // Multiplied with the opacity already set, so a disabled button in a half faded row is drawn at
  // 0.5 * 0.4 = 0.2. It is put back at the end for whatever the row draws next.
  const auto opacity = painter.opacity();
  if (!button.isEnabled) painter.setOpacity(opacity * 0.4);
  surface(where, {.fill = look.fill,
                  .border = look.border,
                  .radius = button.look.radius,
                  .gradient = button.look.gradient});
  const int iconWidth = button.icon.isEmpty() ? 0 : iconSide(defaultIconSize);
  const int titleWidth = textWidth(button.title, button.look.font);
  // The gap counts only between an icon and a title: widths 16 and 40 make a face of 60, but a
  // title alone stays at 40. The face is never wider than the button.
  const int gap = iconWidth > 0 && titleWidth > 0 ? 4 : 0;
  Slices face{aligned(where, {std::min(where.width(), iconWidth + gap + titleWidth), where.height()})};
  icon(face.takeLeft(iconWidth, gap), button.icon, look.ink);
  text(face.rest, button.title, {button.look.font, look.ink});
  painter.setOpacity(opacity);
}

bool ItemPainter::part(PaintedPart part) {
  parts.push_back(std::move(part));
  // Without a pointer the answer is false. The view passes one only for the hovered item.
  return pointer_ && parts.back().rect.contains(*pointer_);
}

void ItemPainter::name(const QRect& where, const QString& text, const TextStyle& style) {
  // Noted even during a rename, when the text is left out, because the rename field is placed from
  // it.
  namePlace = {where, style.font};
  if (!isRenaming) this->text(where, text, style);
}

}  // namespace qlm::ui
