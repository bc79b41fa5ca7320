// Everything that is pressed. Main thread only.
#pragma once

#include "app/kit/controls/text.h"
#include "app/kit/layout/stacks.h"
#include "app/kit/popups/popover.h"

namespace qlm::ui {

// The dress of a button. Make your own for a feature, starting from one in `looks`.
struct ButtonLook {
  Font font{tokens::textRowTitle, Weight::medium};
  int height = 0;  // 0: that of the content and the padding.
  Insets padding;
  qreal radius = tokens::radiusControl;
  Look normal, hovered, pressed, selected;
  std::optional<Gradient> gradient;
};

namespace looks {

// The label alone, in the inherited ink.
inline constexpr ButtonLook plain{};

inline constexpr ButtonLook standard{
    .height = 26,
    .padding = {11, 0},
    .normal = {tokens::surfaceCardHover, tokens::borderSubtle, tokens::textPrimary},
    .hovered = {tokens::surfaceSelected},
    .pressed = {tokens::pageKeyCurrent},
    .selected = {tokens::paletteSelect, tokens::borderSelected, tokens::accentBlueText}};

inline constexpr ButtonLook primary{.font = {tokens::textRowTitle, Weight::semibold},
                                    .height = 26,
                                    .padding = {12, 0},
                                    .normal = {.fill = tokens::accentBlue, .ink = tokens::textPrimary},
                                    .hovered = {rgb(0x4C8CE2)},
                                    .pressed = {rgb(0x346FBF)}};

// Dark on white, for the one main action of a picker.
inline constexpr ButtonLook prominent{.font = {tokens::textBody, Weight::semibold},
                                      .height = 26,
                                      .padding = {11, 0},
                                      .normal = {.fill = white(), .ink = tokens::surfaceBase},
                                      .hovered = {white(0.92)},
                                      .pressed = {white(0.85)}};

inline constexpr ButtonLook destructive{.font = {tokens::textRowTitle, Weight::semibold},
                                        .height = 26,
                                        .padding = {12, 0},
                                        .normal = {.fill = rgb(0xD93A31), .ink = tokens::textPrimary},
                                        .hovered = {tokens::accentRed},
                                        .pressed = {rgb(0xBF332B)}};

// No ground until the pointer comes; tinted blue while selected.
inline constexpr ButtonLook subtle{
    .font = {tokens::textRowTitle},
    .padding = {8, 4},
    .normal = {.ink = tokens::textSecondary},
    .hovered = {white(0.05)},
    .pressed = {white(0.08)},
    .selected = {.fill = tokens::paletteSelect, .ink = tokens::accentBlueText}};

// The small controls of the slide editors: a quiet rounded pill whose edge brightens under the
// pointer or while its menu is open, and which turns solid while it is on.
inline constexpr ButtonLook pill{
    .font = {tokens::textRowTitle},
    .padding = {8, 4},
    .radius = 7,
    .normal = {white(0.05), white(0.14), white(0.49)},
    .hovered = {.border = white(0.25)},
    .pressed = {.border = white(0.25)},
    .selected = {rgb(0x353535), white(0.25), white(0.9)}};

// For icons: dim until the pointer comes.
inline constexpr ButtonLook quiet{.normal = {.ink = tokens::pageText2},
                                  .hovered = {.fill = tokens::pageHover, .ink = tokens::pageText1},
                                  .pressed = {tokens::pagePress},
                                  .selected = {.fill = tokens::paletteSelect, .ink = tokens::accentBlueText}};

inline constexpr ButtonLook link{.font = {tokens::textRowTitle},
                                 .normal = {.ink = tokens::accentBlueText},
                                 .hovered = {.ink = tokens::textLink}};

inline constexpr ButtonLook chip{.font = {tokens::textRowTitle},
                                 .height = 24,
                                 .padding = {9, 0},
                                 .normal = {.fill = tokens::pageChip, .ink = tokens::pageText1},
                                 .hovered = {tokens::pageChipHover},
                                 .pressed = {tokens::pageLine2},
                                 .selected = {.fill = tokens::paletteSelect, .ink = tokens::accentBlueText}};

}  // namespace looks

// A row that acts when clicked, or on Space or Return once Tab has reached it. A click does not
// take the keyboard from where it is.
class Pressable : public Stack {
 public:
  enum class KeyRole { none, accept, cancel };

  Pressable();

  Published<bool> isOpen;  // Whether its menu or popover is.
  KeyRole keyRole = KeyRole::none;
  QPointer<TextElement> title;

  void press();
  void dress(const ButtonLook& look);
  // Keeps `isOpen` and the pressed look until the popover closes.
  void holdOpen(Popover* popover);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class Button : public ViewOf<Pressable> {
 public:
  using ViewOf::ViewOf;

  Button onPress(Action action) const;
  // Replaces the colours, font, height and padding, so put other modifiers after it.
  Button look(const ButtonLook& look) const;
  // Follows a model from one look to another.
  Button look(std::function<ButtonLook()> look) const;
  Button font(qreal size, Weight weight = Weight::regular) const;
  Button icon(Value<QString> name, qreal size = 11) const;
  Button trailingIcon(Value<QString> name = "menu-down", qreal size = 9) const;
  // Pressed by Return, or by Escape, anywhere in the popover, dialog or overlay around it.
  Button defaultAction() const;
  Button cancelAction() const;

  // Opens a menu, whose items are made afresh each time and whose identifier is the button's
  // followed by "-menu".
  Button menu(MenuSource items, DropdownAlignment alignment = DropdownAlignment::leading) const;
  // Opens a popover; its builder is given the action that closes it.
  Button popover(std::function<QWidget*(Action close)> content, PopoverOptions options = {}) const;
};

// A titled button in the standard look.
Button button(Value<QString> title, Action action = {});
// A square button in the quiet look; the name is its tooltip and its label.
Button iconButton(Value<QString> icon, Value<QString> name, Action action = {}, int side = 24,
                  qreal iconSize = defaultIconSize);
// Any content as a button, with no look of its own. The content fills it.
Button pressable(QWidget* content, Action action = {});

// A menu button whose face is drawn by the caller, who is told whether the menu is open.
Button drawerDropdown(const QString& identifier, MenuSource rows,
                      const std::function<QWidget*(const Published<bool>& isOpen)>& face,
                      DropdownAlignment alignment = DropdownAlignment::leading);
// A standard button that shows the current choice and opens the menu of them.
Button menuPicker(Value<QString> current, MenuSource items);

// The cross in the corner of a drawer or an overlay.
Button overlayCloseButton(const QString& label, const QString& identifier, Action close);

}  // namespace qlm::ui
