// What the editor's columns have in common, so that their tops line up.
#pragma once

namespace qlm {

inline constexpr int paneBandHeight = 33;

}  // namespace qlm
