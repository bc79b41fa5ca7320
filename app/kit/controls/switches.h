// Controls for a flag or a number. They show what their model says and only report what the
// operator asked for, so a refused change never shows. Main thread only.
#pragma once

#include "app/kit/controls/button.h"

namespace qlm::ui {

// 32 by 18 unless sized; the ink is the colour of the track while on.
Button toggle(Value<bool> isOn, std::function<void(bool)> change);
Button checkbox(Value<QString> title, Value<bool> isOn, std::function<void(bool)> change);
Button radioButton(Value<QString> title, Value<bool> isChosen, Action choose);

struct SliderOptions {
  double minimum = 0;
  double maximum = 1;
  double step = 0;  // 0: continuous, with arrow keys moving it by a twentieth.
  int knob = 14;
  // Told when a drag begins and ends.
  std::function<void(bool)> onEditing;
};

// Expands sideways; the ink is the colour of the filled part.
View slider(Value<double> value, std::function<void(double)> change, SliderOptions options = {});

}  // namespace qlm::ui
