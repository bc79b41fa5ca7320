/*
 * Converts fonts, effects, text styles, autofit modes and inline runs between protobuf messages
 * and domain structs. The small conversions are building blocks: a style is read from its font,
 * colour and effects, and an inline run from its inline style. Colours of shadows, outlines and
 * styles are required, while inline colour and highlight may be absent. Font weight and text size
 * are checked against fixed bounds on reading.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

FontRef from_wire(const pb::FontRef& wire) {
  constexpr std::uint32_t lightest = 100;
  constexpr std::uint32_t heaviest = 900;
  // Compared at 32 bits, before the cast below. Cast first, 65936 would wrap to 400 and pass as an
  // ordinary weight.
  if (!qlm_base::is_within(wire.weight(), lightest, heaviest)) {
    refuse("weight",
           fmt::format("expected a CSS weight from {} to {}, got {}", lightest, heaviest, wire.weight()));
  }
  // Read ahead of the return, so a bad hash is refused before a bad style.
  const auto file_hash = optional_digest(wire.file_hash(), "file_hash");
  return {wire.family(), static_cast<std::uint16_t>(wire.weight()),
          enum_field<FontStyle>(wire.style(), "style"), file_hash};
}

pb::FontRef to_wire(const FontRef& value) {
  pb::FontRef wire;
  wire.set_family(value.family);
  wire.set_weight(value.weight);
  wire.set_style(to_wire(value.style));
  wire.set_file_hash(digest_bytes(value.file_hash));
  return wire;
}

// A shadow without a colour is refused; there is no default to fall back on.
Shadow from_wire(const pb::TextEffects::Shadow& wire) {
  return {wire.offset_x(), wire.offset_y(), wire.blur_radius(),
          required_field(wire.has_color(), wire.color(), "color")};
}

pb::TextEffects::Shadow to_wire(const Shadow& value) {
  pb::TextEffects::Shadow wire;
  wire.set_offset_x(value.offset_x);
  wire.set_offset_y(value.offset_y);
  wire.set_blur_radius(value.blur_radius);
  *wire.mutable_color() = to_wire(value.color);
  return wire;
}

Outline from_wire(const pb::TextEffects::Outline& wire) {
  return {wire.width(), required_field(wire.has_color(), wire.color(), "color")};
}

pb::TextEffects::Outline to_wire(const Outline& value) {
  pb::TextEffects::Outline wire;
  wire.set_width(value.width);
  *wire.mutable_color() = to_wire(value.color);
  return wire;
}

TextEffects from_wire(const pb::TextEffects& wire) {
  return {
      .shadow = optional_field(wire.has_shadow(), wire.shadow(), "shadow"),
      .outline = optional_field(wire.has_outline(), wire.outline(), "outline"),
      .background_fill =
          optional_field(wire.has_background_fill(), wire.background_fill(), "background_fill"),
      .padding = wire.padding(),
      .corner_radius = wire.corner_radius(),
  };
}

pb::TextEffects to_wire(const TextEffects& value) {
  pb::TextEffects wire;
  // Leaving the submessage unset is what records absence: has_shadow() then reads as false.
  if (value.shadow) *wire.mutable_shadow() = to_wire(*value.shadow);
  if (value.outline) *wire.mutable_outline() = to_wire(*value.outline);
  if (value.background_fill) *wire.mutable_background_fill() = to_wire(*value.background_fill);
  wire.set_padding(value.padding);
  wire.set_corner_radius(value.corner_radius);
  return wire;
}

TextStyle from_wire(const pb::TextStyle& wire) {
  // Written as a negated range so that NaN is refused too: its comparisons are false, so testing
  // for size <= 0 or size > 1 would let it through. 1.0 passes, 0.0 does not.
  if (!(wire.size() > 0 && wire.size() <= 1)) {
    refuse("size", "expected a finite size in (0.0, 1.0], got " + qlm_base::shortest_float(wire.size()));
  }
  // Font and colour must be present; effects are read without a presence flag, so their absence is
  // not refused here.
  return {
      .font = required_field(wire.has_font(), wire.font(), "font"),
      .size = wire.size(),
      .color = required_field(wire.has_color(), wire.color(), "color"),
      .align = enum_field<Align>(wire.align(), "align"),
      .valign = enum_field<VAlign>(wire.valign(), "valign"),
      .line_height = wire.line_height(),
      .letter_spacing = wire.letter_spacing(),
      .effects = message_field(wire.effects(), "effects"),
      .all_caps = wire.all_caps(),
  };
}

pb::TextStyle to_wire(const TextStyle& value) {
  pb::TextStyle wire;
  *wire.mutable_font() = to_wire(value.font);
  wire.set_size(value.size);
  *wire.mutable_color() = to_wire(value.color);
  wire.set_align(to_wire(value.align));
  wire.set_valign(to_wire(value.valign));
  wire.set_line_height(value.line_height);
  wire.set_letter_spacing(value.letter_spacing);
  *wire.mutable_effects() = to_wire(value.effects);
  wire.set_all_caps(value.all_caps);
  return wire;
}

AutoFit from_wire(const pb::AutoFit& wire) {
  switch (wire.kind_case()) {
    case pb::AutoFit::kNone: return NoAutoFit{};
    case pb::AutoFit::kShrinkToFit:
      return ShrinkToFit{fraction(wire.shrink_to_fit().min_scale(), "shrink_to_fit.min_scale")};
    case pb::AutoFit::kScaleToFill: return ScaleToFill{};
    case pb::AutoFit::KIND_NOT_SET: break;
  }
  // An autofit with no kind is refused rather than read as NoAutoFit, which has a kind of its own.
  refuse_missing("kind");
}

pb::AutoFit to_wire(const AutoFit& value) {
  pb::AutoFit wire;
  // NoAutoFit and ScaleToFill hold no data; calling the mutable accessor is what marks the kind as
  // chosen, and without it from_wire would refuse the message.
  qlm_base::match(
      value, [&](const NoAutoFit&) { wire.mutable_none(); },
      [&](const ShrinkToFit& fit) { wire.mutable_shrink_to_fit()->set_min_scale(fit.min_scale); },
      [&](const ScaleToFill&) { wire.mutable_scale_to_fill(); });
  return wire;
}

InlineStyle from_wire(const pb::InlineStyle& wire) {
  return {
      .bold = wire.bold(),
      .italic = wire.italic(),
      .underline = wire.underline(),
      .strike = wire.strike(),
      .color = optional_field(wire.has_color(), wire.color(), "color"),
      .highlight = optional_field(wire.has_highlight(), wire.highlight(), "highlight"),
  };
}

pb::InlineStyle to_wire(const InlineStyle& value) {
  pb::InlineStyle wire;
  wire.set_bold(value.bold);
  wire.set_italic(value.italic);
  wire.set_underline(value.underline);
  wire.set_strike(value.strike);
  // An unset colour stays unset, so it is not mistaken for a chosen one on reading.
  if (value.color) *wire.mutable_color() = to_wire(*value.color);
  if (value.highlight) *wire.mutable_highlight() = to_wire(*value.highlight);
  return wire;
}

// Start and length are taken as sent; completed_from_wire, which reads the text element, passes
// the runs to runs_in together with the words they apply to.
InlineRun from_wire(const pb::InlineRun& wire) { return {wire.start(), wire.len(), from_wire(wire.style())}; }

pb::InlineRun to_wire(const InlineRun& value) {
  pb::InlineRun wire;
  wire.set_start(value.start);
  wire.set_len(value.len);
  *wire.mutable_style() = to_wire(value.style);
  return wire;
}

}  // namespace qlm_proto
