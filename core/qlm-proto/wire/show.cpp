/*
 * Converts shows, slides, labels, block lines and style overrides between protobuf messages and
 * domain structs, with a show reading and writing its slides through the slide functions here.
 * Optional values keep their absence both ways: by message presence where protobuf records it,
 * otherwise by a default such as 0 or an empty string. One function instead edits the message
 * form, filling in text defaults by role across a whole show.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

Label from_wire(const pb::Label& wire) {
  return {wire.text(), optional_field(wire.has_color(), wire.color(), "color")};
}

pb::Label to_wire(const Label& value) {
  pb::Label wire;
  wire.set_text(value.text);
  if (value.color) *wire.mutable_color() = to_wire(*value.color);
  return wire;
}

BlockLine from_wire(const pb::BlockLine& wire) {
  return {enum_field<BlockKind>(wire.kind(), "kind"), wire.line()};
}

pb::BlockLine to_wire(const BlockLine& value) {
  pb::BlockLine wire;
  wire.set_kind(to_wire(value.kind));
  wire.set_line(value.line);
  return wire;
}

StyleOverride from_wire(const pb::StyleOverride& wire) {
  // Size 0 is the wire's way of saying no override, so it skips the range check; 0.1 is refused.
  if (wire.size() != 0 && !qlm_base::is_within(wire.size(), 0.25F, 4)) {
    refuse("size", "expected 0, or 0.25 to 4, got " + qlm_base::shortest_float(wire.size()));
  }
  // A background with alpha 0 counts as no override, and an unset message also reads as alpha 0.
  return {
      .background = optional_field(wire.background().a() > 0, wire.background(), "background"),
      .font = unless_default(wire.font()),
      .size = unless_default(wire.size()),
  };
}

pb::StyleOverride to_wire(const StyleOverride& value) {
  pb::StyleOverride wire;
  if (value.background) *wire.mutable_background() = to_wire(*value.background);
  // An empty string and 0 stand for no override, matching what from_wire reads as unset.
  wire.set_font(value.font.value_or(""));
  wire.set_size(value.size.value_or(0));
  return wire;
}

Slide from_wire(const pb::Slide& wire) {
  Slide slide{
      .id = id_field<SlideId>(wire.id(), "id"),
      .theme = ThemeId{wire.theme()},
      .elements = repeated_field(wire.elements(), "elements"),
      .notes = wire.notes(),
      .transition = optional_field(wire.has_transition(), wire.transition(), "transition"),
      .label = optional_field(wire.has_label(), wire.label(), "label"),
      .audio_cue = MediaId{wire.audio_cue()},
      .style = message_field(wire.style(), "style"),
      .layout = optional_enum_field<LayoutKind>(wire.layout(), "layout"),
      .block_lines = repeated_field(wire.block_lines(), "block_lines"),
  };
  for (const pb::Build& build : wire.builds()) slide.builds.push_back({build.element_index()});
  return slide;
}

pb::Slide to_wire(const Slide& value) {
  pb::Slide wire;
  wire.set_id(value.id.value);
  wire.set_theme(value.theme.value);
  add_all(wire.mutable_elements(), value.elements);
  wire.set_notes(value.notes);
  if (value.transition) *wire.mutable_transition() = to_wire(*value.transition);
  for (const Build& build : value.builds) wire.add_builds()->set_element_index(build.element_index);
  if (value.label) *wire.mutable_label() = to_wire(*value.label);
  wire.set_audio_cue(value.audio_cue.value);
  // An empty style is left off the message rather than written as an empty submessage.
  if (!value.style.is_empty()) *wire.mutable_style() = to_wire(value.style);
  if (value.layout) wire.set_layout(to_wire(*value.layout));
  add_all(wire.mutable_block_lines(), value.block_lines);
  return wire;
}

Show from_wire(const pb::Show& wire) {
  return {
      .id = id_field<ShowId>(wire.id(), "id"),
      .title = wire.title(),
      .canvas = required_field(wire.has_canvas(), wire.canvas(), "canvas"),
      .theme = ThemeId{wire.theme()},
      .slides = repeated_field(wire.slides(), "slides"),
      .style = message_field(wire.style(), "style"),
  };
}

pb::Show to_wire(const Show& value) {
  pb::Show wire;
  wire.set_id(value.id.value);
  wire.set_title(value.title);
  *wire.mutable_canvas() = to_wire(value.canvas);
  wire.set_theme(value.theme.value);
  add_all(wire.mutable_slides(), value.slides);
  if (!value.style.is_empty()) *wire.mutable_style() = to_wire(value.style);
  return wire;
}

// Takes the show by value, so the edits stay off the caller's message unless it is moved in. Text
// whose role names no known TextRole comes back unchanged.
pb::Show show_with_role_defaults(pb::Show show) {
  for (pb::Slide& slide : *show.mutable_slides()) {
    for (pb::Element& element : *slide.mutable_elements()) {
      // The check has to come first: mutable_text() on an element without text would create one.
      if (element.has_text()) fill_role_defaults(*element.mutable_text());
    }
  }
  return show;
}

}  // namespace qlm_proto
