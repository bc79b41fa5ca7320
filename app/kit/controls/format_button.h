// The buttons of the editors' format bars: a face on a clear ground that takes a faint fill under the
// pointer and while pressed, and a blue tint while what it stands for is on. Main thread only.
#pragma once

#include "app/kit/controls/button.h"

namespace qlm::ui {

namespace looks {

// The quiet buttons of the slide editors; while on, hover and press add nothing.
inline constexpr ButtonLook editorSubtle{.font = {12},
                                         .padding = {8, 4},
                                         .radius = 6,
                                         .normal = {.ink = white(0.9)},
                                         .hovered = {white(0.05)},
                                         .pressed = {white(0.08)},
                                         .selected = {.fill = rgb(0x3C7FD9, 0.22), .ink = rgb(0x6AA6EC)}};

}  // namespace looks

struct FormatButton {
  // The whole element identifier.
  QString id;
  Value<bool> on = false;
  // The tooltip and the spoken label.
  QString help;
  Action action;
};

// The face is at least 14 wide and centred, so that no button is narrower than 30.
Button formatButton(const FormatButton& button, QWidget* face);
// A face of one or a few letters, in the button's ink.
Button formatButton(const FormatButton& button, const TextRun& face, Font font = {12});

}  // namespace qlm::ui
