/*
 * Converts themes, role styles and slide splits between their protobuf messages and the domain
 * types. The from_wire functions read through the helpers of fields.h and name each field they
 * check, while the to_wire functions copy values that are already domain types. A Theme is
 * converted by calling the same two functions on its nested values, and its optional parts stay
 * absent or present in both directions.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

std::map<TextRole, RoleStyle> roles_from_wire(
    const google::protobuf::Map<std::uint32_t, pb::RoleStyle>& wire) {
  // In key order, so that the same message is always refused for the same entry.
  std::set<std::uint32_t> keys;
  // A protobuf Map iterates in no fixed order, while the set gives its keys back ascending. If
  // keys 7 and 9 are both unknown, roles[7] is the one named.
  for (const auto& entry : wire) keys.insert(entry.first);

  std::map<TextRole, RoleStyle> roles;
  for (const std::uint32_t key : keys) {
    const std::string field = fmt::format("roles[{}]", key);
    // The key is unsigned but enum_field takes an int. 2147483648 is one past the largest int, so
    // it is refused under its own number before the cast could make it negative.
    if (!std::in_range<int>(key)) refuse_unknown_variant(field, key);
    const auto role = enum_field<TextRole>(static_cast<int>(key), field);
    roles.emplace(role, message_field(wire.at(key), field));
  }
  return roles;
}

}  // namespace

RoleStyle from_wire(const pb::RoleStyle& wire) {
  // Protobuf returns a default instance for an unset submessage, so only the has_ flags tell a
  // missing part from an empty one.
  return {
      .frame = required_field(wire.has_frame(), wire.frame(), "frame"),
      .style = required_field(wire.has_style(), wire.style(), "style"),
      .autofit = required_field(wire.has_autofit(), wire.autofit(), "autofit"),
  };
}

pb::RoleStyle to_wire(const RoleStyle& value) {
  // Calling mutable_ marks a part as present even when its values are all defaults, which the has_
  // checks in from_wire depend on.
  pb::RoleStyle wire;
  *wire.mutable_frame() = to_wire(value.frame);
  *wire.mutable_style() = to_wire(value.style);
  *wire.mutable_autofit() = to_wire(value.autofit);
  return wire;
}

SlideSplit from_wire(const pb::SlideSplit& wire) {
  // Protobuf has no 8-bit integers, so the counts arrive wider than they are kept. A plain cast
  // would turn 300 into 44.
  return {narrowed<std::uint8_t>(wire.max_lines(), "max_lines", 1),
          narrowed<std::uint8_t>(wire.verses_per_slide(), "verses_per_slide")};
}

pb::SlideSplit to_wire(const SlideSplit& value) {
  pb::SlideSplit wire;
  wire.set_max_lines(value.max_lines);
  wire.set_verses_per_slide(value.verses_per_slide);
  return wire;
}

Theme from_wire(const pb::Theme& wire) {
  // A braced list is evaluated from top to bottom, so the fields are checked in the order written
  // here.
  return {
      .id = id_field<ThemeId>(wire.id(), "id"),
      .name = wire.name(),
      .kind = enum_field<ThemeKind>(wire.kind(), "kind"),
      .canvas = optional_field(wire.has_canvas(), wire.canvas(), "canvas"),
      .background = optional_field(wire.has_background(), wire.background(), "background"),
      .background_dim = wire.has_background_dim()
                            ? std::optional(fraction(wire.background_dim(), "background_dim"))
                            : std::nullopt,
      .roles = roles_from_wire(wire.roles()),
      .slide_split = optional_field(wire.has_slide_split(), wire.slide_split(), "slide_split"),
      .transition = optional_field(wire.has_transition(), wire.transition(), "transition"),
      .background_transition = optional_field(wire.has_background_transition(), wire.background_transition(),
                                              "background_transition"),
      .next_item_transition = optional_field(wire.has_next_item_transition(), wire.next_item_transition(),
                                             "next_item_transition"),
      .stage_elements = repeated_field(wire.stage_elements(), "stage_elements"),
      .stage_idle_elements = repeated_field(wire.stage_idle_elements(), "stage_idle_elements"),
  };
}

pb::Theme to_wire(const Theme& value) {
  pb::Theme wire;
  wire.set_id(value.id.value);
  wire.set_name(value.name);
  wire.set_kind(to_wire(value.kind));
  if (value.canvas) *wire.mutable_canvas() = to_wire(*value.canvas);
  if (value.background) *wire.mutable_background() = to_wire(*value.background);
  // Tests the optional and not the number: a dim of 0 is still written and stays distinct from no
  // dim.
  if (value.background_dim) wire.set_background_dim(*value.background_dim);
  for (const auto& [role, style] : value.roles) {
    (*wire.mutable_roles())[static_cast<std::uint32_t>(to_wire(role))] = to_wire(style);
  }
  if (value.slide_split) *wire.mutable_slide_split() = to_wire(*value.slide_split);
  if (value.transition) *wire.mutable_transition() = to_wire(*value.transition);
  if (value.background_transition)
    *wire.mutable_background_transition() = to_wire(*value.background_transition);
  if (value.next_item_transition) *wire.mutable_next_item_transition() = to_wire(*value.next_item_transition);
  add_all(wire.mutable_stage_elements(), value.stage_elements);
  add_all(wire.mutable_stage_idle_elements(), value.stage_idle_elements);
  return wire;
}

}  // namespace qlm_proto
