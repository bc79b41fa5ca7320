/*
 * Converts text elements, dynamic tokens and placed boxes between protobuf messages and domain
 * structs. An element with a role may leave out its frame, autofit and style, or parts of the
 * style; the gaps are filled from the role's defaults on a copy of the message. The same strict
 * reading then applies to elements with and without a role. Writing gives out frame, style and
 * autofit in full.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

// Fills gaps at the level of whole submessages: a font that is present is kept as it is, even if
// parts of it are unset. line_height, letter_spacing and all_caps are not filled here; they follow
// the defaults only when the entire style was missing.
void fill_style_defaults(pb::TextStyle& style, const TextStyle& defaults) {
  if (!style.has_font()) *style.mutable_font() = to_wire(defaults.font);
  if (!style.has_color()) *style.mutable_color() = to_wire(defaults.color);
  if (!style.has_effects()) *style.mutable_effects() = to_wire(defaults.effects);
  // Size and the alignments are judged by value, so 0 and unspecified count as unset. Left at 0,
  // the size would be refused by the TextStyle reader.
  if (style.size() == 0) style.set_size(defaults.size);
  if (style.align() == pb::ALIGN_UNSPECIFIED) style.set_align(to_wire(defaults.align));
  if (style.valign() == pb::VALIGN_UNSPECIFIED) style.set_valign(to_wire(defaults.valign));
}

TextContent content_from_wire(const pb::TextContent& wire) {
  if (wire.has_dynamic()) return message_field(wire.dynamic(), "content.dynamic");
  // An empty static text passes, since presence is tested and not length.
  if (!wire.has_static_text()) refuse_missing("content.kind");
  return wire.static_text();
}

std::vector<LineLevel> levels_from_wire(const google::protobuf::RepeatedField<int>& wire) {
  std::vector<LineLevel> levels;
  for (const int number : wire) {
    const auto level = enum_from_wire<LineLevel>(number);
    // One unknown number refuses the whole list; skipping it would shift the entries after it.
    if (!level) refuse("line_levels", fmt::format("{} is not a line level", number));
    levels.push_back(*level);
  }
  drop_trailing_body(levels);
  return levels;
}

// Expects role defaults to be filled in already: a missing frame, style or autofit is refused here
// whatever the role.
TextElement completed_from_wire(const pb::TextElement& wire, std::optional<TextRole> role) {
  if (!wire.has_content()) refuse_missing("content");
  TextElement text{
      .content = content_from_wire(wire.content()),
      .frame = required_field(wire.has_frame(), wire.frame(), "frame"),
      .rotation = wire.rotation(),
      .style = required_field(wire.has_style(), wire.style(), "style"),
      .autofit = required_field(wire.has_autofit(), wire.autofit(), "autofit"),
      .link = TextLinkId{wire.link()},
      .role = role,
      .line_levels = levels_from_wire(wire.line_levels()),
      .placed = optional_field(wire.has_placed(), wire.placed(), "placed"),
  };
  // Runs belong to static text; with dynamic content the wire's runs are not read.
  if (const std::string* words = text.static_text(); words && !wire.inline_runs().empty()) {
    text.inline_runs = inline_runs::runs_in(*words, repeated_field(wire.inline_runs(), "inline_runs"));
  }
  // When the placed box brings its own effects, the style's shadow is cleared; the outline and
  // other style effects stay.
  if (text.placed && text.placed->effects) text.style.effects.shadow.reset();
  return text;
}

}  // namespace

void fill_role_defaults(pb::TextElement& text) {
  const auto role = enum_from_wire<TextRole>(text.role());
  // No role, or an unknown one, leaves the message untouched.
  if (!role) return;
  const RoleStyle defaults = Theme::default_role_style(ThemeKind::Presentation, *role);
  if (!text.has_frame()) *text.mutable_frame() = to_wire(defaults.frame);
  if (!text.has_autofit()) *text.mutable_autofit() = to_wire(defaults.autofit);
  // Presence must be tested before the next line, because mutable_style() creates the style. A
  // style holding just size 0.05 keeps that size and gets the role's font, colour, effects and
  // alignment.
  if (!text.has_style()) *text.mutable_style() = to_wire(defaults.style);
  fill_style_defaults(*text.mutable_style(), defaults.style);
}

DynamicToken from_wire(const pb::DynamicToken& wire) {
  switch (wire.kind_case()) {
    case pb::DynamicToken::kClock: return ClockToken{wire.clock().format()};
    case pb::DynamicToken::kCountdown:
      return CountdownToken{id_field<TimerId>(wire.countdown().timer(), "countdown.timer")};
    case pb::DynamicToken::kTimer: return TimerToken{id_field<TimerId>(wire.timer().timer(), "timer.timer")};
    case pb::DynamicToken::kCurrentSlideText: return CurrentSlideText{};
    case pb::DynamicToken::kNextSlideText: return NextSlideText{};
    case pb::DynamicToken::kCurrentSlideNotes: return CurrentSlideNotes{};
    case pb::DynamicToken::kNextItemTitle: return NextItemTitle{};
    case pb::DynamicToken::kAttribute: return AttributeToken{wire.attribute().name()};
    case pb::DynamicToken::kVideoRemaining: return VideoRemaining{};
    case pb::DynamicToken::KIND_NOT_SET: break;
  }
  refuse_missing("kind");
}

pb::DynamicToken to_wire(const DynamicToken& value) {
  pb::DynamicToken wire;
  // Tokens without data still call their mutable accessor, as that selects the kind in the oneof.
  qlm_base::match(
      value, [&](const ClockToken& token) { wire.mutable_clock()->set_format(token.format); },
      [&](const CountdownToken& token) { wire.mutable_countdown()->set_timer(token.timer.value); },
      [&](const TimerToken& token) { wire.mutable_timer()->set_timer(token.timer.value); },
      [&](const CurrentSlideText&) { wire.mutable_current_slide_text(); },
      [&](const NextSlideText&) { wire.mutable_next_slide_text(); },
      [&](const CurrentSlideNotes&) { wire.mutable_current_slide_notes(); },
      [&](const NextItemTitle&) { wire.mutable_next_item_title(); },
      [&](const AttributeToken& token) { wire.mutable_attribute()->set_name(token.name); },
      [&](const VideoRemaining&) { wire.mutable_video_remaining(); });
  return wire;
}

PlacedBox from_wire(const pb::PlacedBox& wire) {
  PlacedBox box{
      .role = optional_enum_field<TextRole>(wire.role(), "role"),
      .frame = optional_field(wire.has_frame(), wire.frame(), "frame"),
      .font = optional_field(wire.has_font(), wire.font(), "font"),
      .color = optional_field(wire.has_color(), wire.color(), "color"),
      .align = optional_enum_field<Align>(wire.align(), "align"),
      .valign = optional_enum_field<VAlign>(wire.valign(), "valign"),
      .effects = optional_field(wire.has_effects(), wire.effects(), "effects"),
      .autofit = optional_field(wire.has_autofit(), wire.autofit(), "autofit"),
      .line_end = optional_field(wire.has_line_end(), wire.line_end(), "line_end"),
  };
  // These scalars record presence, so a size of 0 or all_caps set to false is kept as a given
  // value and not taken for absent.
  if (wire.has_size()) box.size = wire.size();
  if (wire.has_line_height()) box.line_height = wire.line_height();
  if (wire.has_letter_spacing()) box.letter_spacing = wire.letter_spacing();
  if (wire.has_all_caps()) box.all_caps = wire.all_caps();
  return box;
}

pb::PlacedBox to_wire(const PlacedBox& value) {
  pb::PlacedBox wire;
  if (value.role) wire.set_role(to_wire(*value.role));
  if (value.frame) *wire.mutable_frame() = to_wire(*value.frame);
  if (value.font) *wire.mutable_font() = to_wire(*value.font);
  if (value.size) wire.set_size(*value.size);
  if (value.color) *wire.mutable_color() = to_wire(*value.color);
  if (value.align) wire.set_align(to_wire(*value.align));
  if (value.valign) wire.set_valign(to_wire(*value.valign));
  if (value.line_height) wire.set_line_height(*value.line_height);
  if (value.letter_spacing) wire.set_letter_spacing(*value.letter_spacing);
  if (value.effects) *wire.mutable_effects() = to_wire(*value.effects);
  if (value.all_caps) wire.set_all_caps(*value.all_caps);
  if (value.autofit) *wire.mutable_autofit() = to_wire(*value.autofit);
  if (value.line_end) *wire.mutable_line_end() = to_wire(*value.line_end);
  return wire;
}

TextElement from_wire(const pb::TextElement& wire) {
  const auto role = optional_enum_field<TextRole>(wire.role(), "role");
  // Without a role there is nothing to fill, so the message is read directly. With one, the
  // defaults go into a copy, because wire is const and belongs to the caller.
  if (!role) return completed_from_wire(wire, role);
  pb::TextElement completed = wire;
  fill_role_defaults(completed);
  return completed_from_wire(completed, role);
}

pb::TextElement to_wire(const TextElement& value) {
  pb::TextElement wire;
  qlm_base::match(
      value.content, [&](const std::string& words) { wire.mutable_content()->set_static_text(words); },
      [&](const DynamicToken& token) { *wire.mutable_content()->mutable_dynamic() = to_wire(token); });
  *wire.mutable_frame() = to_wire(value.frame);
  wire.set_rotation(value.rotation);
  *wire.mutable_style() = to_wire(value.style);
  *wire.mutable_autofit() = to_wire(value.autofit);
  wire.set_link(value.link.value);
  if (value.role) wire.set_role(to_wire(*value.role));
  for (const LineLevel level : value.line_levels) wire.add_line_levels(to_wire(level));
  add_all(wire.mutable_inline_runs(), value.inline_runs);
  if (value.placed) *wire.mutable_placed() = to_wire(*value.placed);
  return wire;
}

}  // namespace qlm_proto
