// A text box after shaping and before wrapping. Lengths are in ems, so one shaping serves every
// size and box width. Owned by the Shaper that made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-domain/slide/inline_runs.h"
#include "core/qlm-text/fonts/face_set.h"

namespace qlm_text {

struct ShapedFont {
  std::shared_ptr<const Typeface> face;
  bool synthetic_italic = false;

  bool operator==(const ShapedFont&) const = default;
};

struct ShapedGlyph {
  std::uint16_t id = 0;
  std::uint16_t font = 0;     // index into ShapedText::fonts
  std::uint32_t group = 0;    // index into ShapedText::groups
  std::uint32_t cluster = 0;  // the characters it draws, in ShapedText::shown
  std::uint32_t cluster_end = 0;
  std::uint8_t bidi_level = 0;
  float advance = 0;
  float x_offset = 0;
  float y_offset = 0;  // upwards
};

// The glyphs between two places where a line may break. Its trailing blanks start at `ink_end`.
struct Word {
  std::size_t first = 0;
  std::size_t ink_end = 0;
  float ink_width = 0;
  float width = 0;
};

struct ShapedText {
  std::u16string shown;                         // after capitals
  std::vector<qlm_domain::InlineStyle> groups;  // the box's own style, then one for each run
  std::vector<ShapedFont> fonts;                // the box's own face first
  std::vector<ShapedGlyph> glyphs;              // in reading order, whatever their direction
  std::vector<std::vector<Word>> paragraphs;
  std::optional<Substitution> substitution;  // of the box's own face
};

}  // namespace qlm_text
