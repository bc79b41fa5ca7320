// Compares a pixel with a colour, allowing for rounding and for lossy compression. For test
// programs that link Qt.
#pragma once

#include <gmock/gmock.h>

#include <QColor>
#include <cstdlib>
#include <ostream>

inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << "rgba(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ", " << colour.alpha()
       << ")";
}

namespace qlm_test {

inline constexpr int video_tolerance = 8;

inline bool is_near(const QColor& seen, const QColor& wanted, int tolerance = video_tolerance) {
  return std::abs(seen.red() - wanted.red()) <= tolerance &&
         std::abs(seen.green() - wanted.green()) <= tolerance &&
         std::abs(seen.blue() - wanted.blue()) <= tolerance &&
         std::abs(seen.alpha() - wanted.alpha()) <= tolerance;
}

MATCHER_P2(IsNear, wanted, tolerance, "is near " + testing::PrintToString(QColor(wanted))) {
  return is_near(arg, wanted, tolerance);
}

inline auto LooksLike(const QColor& wanted) { return IsNear(wanted, video_tolerance); }

}  // namespace qlm_test
