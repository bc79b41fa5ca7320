// The translations window's own pieces: badge, card, section title, close and back buttons, links
// and its one button style in five kinds. Main thread only.
#pragma once

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "models/scripture/packs/translation_packs_values.h"

namespace qlm::translations {

inline constexpr QColor accent = ui::rgb(0x3C7FD9);
inline constexpr QColor tagBlue = ui::rgb(0x6AA6EC);
inline constexpr QColor alarmRed = ui::rgb(0xFF453A);
inline constexpr QColor alarmText = ui::rgb(0xFF857D);
inline constexpr QColor confirmGround = ui::rgb(0x1A1A1A);

enum class ButtonKind : std::uint8_t { secondary, outline, filled, quiet, danger };

struct ButtonStyle {
  ButtonKind kind = ButtonKind::secondary;
  bool large = false;
  bool outlined = false;
};

[[nodiscard]] ui::ButtonLook buttonLook(ButtonStyle style);
// Normal buttons take the width they are offered; large ones hug their label.
ui::Button styledButton(ui::Value<QString> title, ButtonStyle style, ui::Action action);
ui::Button linkButton(ui::Value<QString> title, ui::Action action);
ui::View badgeView(TranslationBadge badge);
// A rounded card of the window's own.
template <class V>
V card(V view, qreal radius, bool attention = false) {
  return view.fill(ui::ListenStyle::card).radius(radius).border(attention ? ui::rgb(0xFF9F0A, 0.35) : ui::ListenStyle::line);
}
ui::View sectionTitle(ui::Value<QString> title);
// The cross, or the chevron back, in a 28 square on a card.
ui::Button cornerButton(const QString& icon, const QString& label, const QString& identifier, ui::Action action);
ui::View thinDivider();

}  // namespace qlm::translations
