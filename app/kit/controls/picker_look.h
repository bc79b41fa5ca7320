// The media picker's two button faces, which other sheets and banners borrow: dark on white for the
// main action, white on dark grey for the others.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/theme/paint.h"

namespace qlm::ui {

inline ButtonLook pickerLook(bool primary) {
  ButtonLook look{.font = {11, primary ? Weight::semibold : Weight::regular}, .height = 26, .padding = {11, 0}, .radius = 6};
  const QColor face = primary ? white() : rgb(0x2C2C2C);
  const QColor ink = primary ? rgb(0x121212) : white();
  look.normal = {face, white(0.14), ink};
  look.hovered = {.border = white(0.3)};
  look.pressed = {withAlpha(face, 0.85), QColor(), withAlpha(ink, 0.85)};
  return look;
}

}  // namespace qlm::ui
