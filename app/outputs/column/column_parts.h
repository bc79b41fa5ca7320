// The pieces that the output column is put together from. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "models/outputs/column/output_column_controller.h"

namespace qlm {

// A tab for each job, with a thumbnail of what its screen shows.
[[nodiscard]] ui::View screenTabsView(OutputColumnController& controller);
// What is on air, with its countdown or its video's transport.
[[nodiscard]] ui::View nowRowView(OutputColumnController& controller);
// Black, Cover, Freeze and Advance. Each runs the command of the key that is printed on it.
[[nodiscard]] ui::View transportStripView(OutputColumnController& controller);

inline constexpr ui::ButtonLook smallButtonLook = [] {
  ui::ButtonLook look = ui::looks::standard;
  look.font = {ui::tokens::textBody, ui::Weight::medium};
  look.height = 22;
  look.padding = {8, 0};
  look.radius = ui::tokens::radiusChip;
  return look;
}();

}  // namespace qlm
