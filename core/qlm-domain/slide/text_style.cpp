/*
 * Converts text roles to and from their names, and applies a line level to a style as a size
 * factor and a least weight.
 */
#include "core/qlm-domain/slide/text_style.h"

#include <algorithm>
#include <utility>

#include "core/qlm-domain/enum_names.h"

namespace qlm_domain {
namespace {

// Names stand in the order of the enumerators.
constexpr EnumNames<TextRole, TextRole::LowerThirdTitle> role_names{
    {"lyrics", "title", "scripture_body", "scripture_ref", "header", "notes", "clock", "next_slide", "credit",
     "lower_third_name", "lower_third_title"}};

}  // namespace

std::string_view name_of(TextRole role) { return role_names.of(role); }

std::optional<TextRole> text_role_from_name(std::string_view name) { return role_names.find(name); }

LevelEmphasis emphasis_of(LineLevel level) {
  switch (level) {
    case LineLevel::Body: return {};
    case LineLevel::Title: return {.scale = 1.5F, .min_weight = 700};
    case LineLevel::Heading: return {.scale = 1.25F, .min_weight = 600};
  }
  std::unreachable();
}

TextStyle style_at_level(LineLevel level, TextStyle style) {
  const LevelEmphasis emphasis = emphasis_of(level);
  style.size *= emphasis.scale;
  // The weight is a floor, not a replacement: a heading at 400 rises to 600, while one at 900
  // keeps its weight.
  style.font.weight = std::max(style.font.weight, emphasis.min_weight);
  return style;
}

}  // namespace qlm_domain
