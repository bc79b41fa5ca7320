/*
 * Packs a show's resolved styles into the message that its editor reads. The deck and each slide
 * go through the same row conversion, which states the value in force, whether it was overridden
 * and what blocks a change. The fixed colour tables and the scale and weight of the emphasised
 * line levels are added to every answer, whatever the show holds.
 */
#include "core/qlm-ffi/dispatch/library/themes/show_style.h"

#include "core/qlm-proto/enums.h"
#include "core/qlm-proto/wire.h"

// Lets to_wire translate the three blocked fields of a style row. A new StyleBlock value needs a
// pair here too.
template <>
struct qlm_proto::WireEnum<qlm_domain::StyleBlock> {
  using enum qlm_domain::StyleBlock;
  // None maps to the unspecified value, so an unblocked field looks the same as one left unset.
  static constexpr std::array pairs{
      std::pair{None, pb::ResolvedStyle::STYLE_BLOCK_UNSPECIFIED},
      std::pair{FullBleedMedia, pb::ResolvedStyle::STYLE_BLOCK_FULL_BLEED_MEDIA},
      std::pair{NoThemedText, pb::ResolvedStyle::STYLE_BLOCK_NO_THEMED_TEXT},
  };
};

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_proto::to_wire;

struct Swatch {
  std::string_view name;
  // 0xRRGGBB; nothing leaves the colour unset.
  std::optional<std::uint32_t> rgb;
};

// Default has no number, which differs from black: black is a colour that is set, with the value
// 0.
constexpr Swatch background_presets[]{
    {"Default"}, {"Navy", 0x1E2A44}, {"Forest", 0x12302A}, {"Plum", 0x4A2545}, {"Paper", 0xF4EFE6}};

constexpr Swatch text_colors[]{{"Default"},          {"Gray", 0x9B9B9B},  {"Brown", 0xB07A55}, {"Orange", 0xE0813A},
                               {"Yellow", 0xE8C04A}, {"Green", 0x4FBF7A}, {"Blue", 0x4A7DFF},  {"Purple", 0xA875E0},
                               {"Pink", 0xE0639A},   {"Red", 0xE05A52}};

constexpr Swatch highlights[]{{"Default"},          {"Gray", 0x3A3A3A},  {"Brown", 0x4A3A2E}, {"Orange", 0x4D3A24},
                              {"Yellow", 0x4D4524}, {"Green", 0x2D4032}, {"Blue", 0x2A3850},  {"Purple", 0x3D3150},
                              {"Pink", 0x4A2F3D},   {"Red", 0x4A2E2C}};

// Unlike the tables above, this one has no Default entry, so each choice sets a colour.
constexpr Swatch shape_fills[]{{"White", 0xFFFFFF}, {"Amber", 0xF0B429}, {"Blue", 0x5B8CFF}, {"Purple", 0xB05BD6},
                               {"Green", 0x2FB35A}, {"Red", 0xE5484D},   {"Navy", 0x1C2A52}, {"Black", 0x000000}};

// Takes one byte per channel and scales it to 0 to 1. Navy, 0x1E2A44, gives 30/255, 42/255 and
// 68/255, or about 0.12, 0.16 and 0.27, with full alpha.
Rgba opaque(std::uint32_t rgb) {
  const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255; };
  return {channel(16), channel(8), channel(0), 1};
}

google::protobuf::RepeatedPtrField<pb::PaletteEntry> palette(std::span<const Swatch> swatches) {
  google::protobuf::RepeatedPtrField<pb::PaletteEntry> entries;
  for (const auto& [name, rgb] : swatches) {
    pb::PaletteEntry& entry = *entries.Add();
    entry.set_name(std::string(name));
    // Tests whether a colour is present, not its value, so Black at 0 is still written. For
    // Default the field stays absent.
    if (rgb) *entry.mutable_color() = to_wire(opaque(*rgb));
  }
  return entries;
}

pb::ResolvedStyle style_row(const ResolvedStyle& style) {
  pb::ResolvedStyle wire;
  *wire.mutable_background() = to_wire(style.background);
  wire.set_font(style.font);
  wire.set_size(style.size);
  wire.set_background_overridden(style.background_overridden);
  wire.set_font_overridden(style.font_overridden);
  wire.set_size_overridden(style.size_overridden);
  wire.set_background_blocked(to_wire(style.background_blocked));
  wire.set_font_blocked(to_wire(style.font_blocked));
  wire.set_size_blocked(to_wire(style.size_blocked));
  return wire;
}

}  // namespace

pb::ShowStyle show_style(const ResolvedStyle& deck, std::span<const ResolvedStyle> slides) {
  pb::ShowStyle wire;
  *wire.mutable_deck() = style_row(deck);
  // Rows keep the order of the slides, since they carry no slide id and only their position tells
  // them apart.
  for (const ResolvedStyle& slide : slides) *wire.add_slides() = style_row(slide);
  *wire.mutable_background_presets() = palette(background_presets);
  *wire.mutable_text_colors() = palette(text_colors);
  *wire.mutable_highlights() = palette(highlights);
  *wire.mutable_shape_fills() = palette(shape_fills);
  for (const LineLevel level : {LineLevel::Title, LineLevel::Heading}) {
    pb::LineLevelStyle& row = *wire.add_line_levels();
    row.set_level(to_wire(level));
    row.set_scale(emphasis_of(level).scale);
    row.set_weight(emphasis_of(level).min_weight);
  }
  return wire;
}

}  // namespace qlm_ffi
