/*
 * Builds the small widgets of one window from the kit's parts, so that colours, sizes and paddings
 * are settled here. Buttons take their look from buttonLook, which turns a ButtonStyle into
 * measures and colours per state; styledButton adds the width rule and linkButton brings a plain
 * look of its own. The functions keep no state, and each call returns a new view for the caller to
 * place.
 */
#include "app/scripture/translations/translations_style.h"

namespace qlm::translations {

using namespace ui;

// The large flag sets the measures and the kind sets weight and colours. A normal secondary button
// is 13 regular, 30 high, with 10 at each side; a large filled one is 14 semibold, 36 high, with
// 18.
ButtonLook buttonLook(ButtonStyle style) {
  const bool semibold = style.kind == ButtonKind::outline || style.kind == ButtonKind::filled ||
                        style.kind == ButtonKind::danger;
  ButtonLook look{.font = {style.large ? 14.0 : 13.0, semibold ? Weight::semibold : Weight::regular},
                  .height = style.large ? 36 : 30,
                  .padding = {style.large ? 18 : 10, 0},
                  .radius = 8};
  const QColor edge = white(0.12);
  switch (style.kind) {
    case ButtonKind::secondary:
      look.normal = {ListenStyle::row, edge, ListenStyle::primary};
      look.hovered = {.border = white(0.25)};
      break;
    case ButtonKind::outline:
      look.normal = {rgb(0x3C7FD9, 0.22), accent, ListenStyle::primary};
      look.hovered = {.fill = rgb(0x3C7FD9, 0.3)};
      break;
    case ButtonKind::filled:
      look.normal = {accent, QColor(), ListenStyle::primary};
      look.hovered = {.fill = rgb(0x4C8CE2)};
      look.pressed = {.fill = rgb(0x346FBF)};
      break;
    case ButtonKind::quiet:
      // Without outlined there is no edge at rest, yet the hover below sets a border either way.
      look.normal = {QColor(), style.outlined ? edge : QColor(), ListenStyle::secondary};
      look.hovered = {.border = white(0.25)};
      break;
    case ButtonKind::danger:
      look.normal = {alarmRed, QColor(), ListenStyle::primary};
      look.hovered = {.fill = rgb(0xFF5A50)};
      break;
  }
  return look;
}

Button styledButton(Value<QString> title, ButtonStyle style, Action action) {
  Button made = button(std::move(title), std::move(action)).look(buttonLook(style)).disabledOpacity(0.35);
  // expandX changes the button in place, so its result isn't needed.
  if (!style.large) made.expandX();
  return made;
}

Button linkButton(Value<QString> title, Action action) {
  return button(std::move(title), std::move(action))
      .look(ButtonLook{.font = {13, Weight::regular},
                       .normal = {.ink = tagBlue},
                       .pressed = {.ink = rgb(0x6AA6EC, 0.7)}})
      .disabledOpacity(0.4)
      .cursor(Qt::PointingHandCursor);
}

View badgeView(TranslationBadge badge) {
  // This one test picks both ink and fill, so the two can't disagree: amber tint for attention,
  // the row's grey otherwise.
  const bool attention = TranslationBadges::isAttention(badge);
  return ui::badge(TranslationBadges::title(badge),
                   {.font = {11, Weight::semibold},
                    .ink = attention ? ListenStyle::attentionText : ListenStyle::secondary,
                    .fill = attention ? rgb(0xFF9F0A, 0.16) : ListenStyle::row,
                    .radius = 6,
                    .padding = {8, 3}})
      .rigid();
}

View sectionTitle(Value<QString> title) {
  // The title is read inside the lambda and not once up front, so a title that changes is put in
  // capitals again at each reading.
  return text([title] { return title().toUpper(); }, 12, ListenStyle::tertiary, Weight::semibold).tracking(0.72);
}

// The 28 square carries a 14 icon, and card gives it fill, radius and border before the hover fill
// is set.
Button cornerButton(const QString& iconName, const QString& label, const QString& identifier, Action action) {
  return card(iconButton(iconName, label, std::move(action), 28, 14), 8)
      .ink(ListenStyle::secondary)
      .hoverFill(ListenStyle::row)
      .id(identifier);
}

View thinDivider() { return divider(ListenStyle::line); }

}  // namespace qlm::translations
