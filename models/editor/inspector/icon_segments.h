// The inspectors' drawn choices: glyphs made of bars, and the two text toggles. Plain values.
#pragma once

#include <QString>
#include <algorithm>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// A filled rectangle inside the glyph's box.
struct IconBar {
  double x, y, width, height;
  double opacity = 1;

  bool operator==(const IconBar&) const = default;
};

template <class T>
struct IconChoice {
  T value;
  QString name;
  std::vector<IconBar> bars;

  bool operator==(const IconChoice&) const = default;
};

struct IconToggle {
  QString caption;
  QString name;
  bool italicCaption = false;

  bool operator==(const IconToggle&) const = default;
};

namespace IconSegments {

inline constexpr int segmentWidth = 26;
inline constexpr int segmentHeight = 22;
inline constexpr int glyphWidth = 14;
inline constexpr int glyphHeight = 12;
inline constexpr int padding = 2;

[[nodiscard]] std::vector<IconChoice<pb::Align>> aligns();
[[nodiscard]] std::vector<IconChoice<pb::VAlign>> valigns();
[[nodiscard]] std::vector<IconToggle> toggles();

[[nodiscard]] constexpr int width(int count) { return count > 0 ? count * segmentWidth + 2 * padding : 0; }

// -1 when no choice has the value.
template <class T>
[[nodiscard]] int indexOf(const T& value, const std::vector<IconChoice<T>>& choices) {
  const auto found = std::ranges::find(choices, value, &IconChoice<T>::value);
  return found == choices.end() ? -1 : int(found - choices.begin());
}

}  // namespace IconSegments

}  // namespace qlm
