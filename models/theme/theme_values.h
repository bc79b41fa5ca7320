// The plain values of the theme editor: samples, frames, tiles, sections and strip pictures. Pure;
// any thread.
#pragma once

#include <QImage>
#include <algorithm>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/transitions/transition_rows.h"

namespace qlm {

// Whether a range holds a value.
template <class Range, class Value>
[[nodiscard]] bool contains(const Range& range, const Value& value) {
  return std::ranges::find(range, value) != std::ranges::end(range);
}

// The style that a theme itself gives a role; none where it leaves the role to what it falls back on.
[[nodiscard]] const pb::RoleStyle* statedRole(const pb::Theme& theme, pb::TextRole role);

// What the canvas and the strip draw the theme on.
enum class ThemeSampleKind : std::uint8_t { song, scripture, lowerThird, stage };

namespace ThemeSamples {
inline constexpr std::array all{ThemeSampleKind::song, ThemeSampleKind::scripture, ThemeSampleKind::lowerThird,
                                ThemeSampleKind::stage};
[[nodiscard]] QString label(ThemeSampleKind kind);
[[nodiscard]] pb::ThemeSample sent(ThemeSampleKind kind);
// The roles whose frames the canvas shows for the sample, in drawing order.
[[nodiscard]] std::vector<pb::TextRole> roles(ThemeSampleKind kind);
}  // namespace ThemeSamples

// What a drag holds of a frame.
enum class ThemeFrameHandle : std::uint8_t { move, topLeft, bottomRight };

struct FrameRect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  [[nodiscard]] static FrameRect of(const pb::Rect& rect) { return {rect.x(), rect.y(), rect.w(), rect.h()}; }
  [[nodiscard]] pb::Rect wire() const;
  bool operator==(const FrameRect&) const = default;
};

struct ThemeRoleFrame {
  pb::TextRole role = pb::TEXT_ROLE_UNSPECIFIED;
  QString label;
  FrameRect frame;

  bool operator==(const ThemeRoleFrame&) const = default;
};

struct ThemeStripSlide {
  int index = 0;
  // Null when the engine drew nothing for it.
  QImage picture;

  bool operator==(const ThemeStripSlide& other) const {
    return index == other.index && picture.cacheKey() == other.picture.cacheKey();
  }
};

struct ThemeRoleTile {
  pb::TextRole role = pb::TEXT_ROLE_UNSPECIFIED;
  QString label;
  bool isSet = false;
  float size = 0;
  QString family;
  pb::Rgba colour;
  QString detail;
};

enum class ThemeSection : std::uint8_t { text, background, slides, transitions, defaultFor, usedBy };

struct ThemeSectionRow {
  ThemeSection section = ThemeSection::text;
  QString title;
  QString summary;
  bool isOpen = false;

  bool operator==(const ThemeSectionRow&) const = default;
};

enum class ThemeRoleFit : std::uint8_t { fixed, shrink, grow };

namespace ThemeRoleFits {
inline constexpr std::array all{ThemeRoleFit::fixed, ThemeRoleFit::shrink, ThemeRoleFit::grow};
[[nodiscard]] QString label(ThemeRoleFit fit);
[[nodiscard]] QString note(ThemeRoleFit fit);
}  // namespace ThemeRoleFits

// The background kinds the screen panel offers.
enum class ThemeBackgroundKind : std::uint8_t { none, colour, media };


}  // namespace qlm
