// How a theme's sizes, which are fractions of the canvas height, read as points: a 1080-pixel-high
// canvas at three quarters of a point to the pixel. Pure; any thread.
#pragma once

namespace qlm {

inline constexpr float pointsPerSize = 810.0F;

}  // namespace qlm
