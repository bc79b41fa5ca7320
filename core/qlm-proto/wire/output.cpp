/*
 * Converts screen identities and output routing both ways, and writes whole outputs, which nest
 * the other two. Reading checks the digest's length, the presence of the screen's position and
 * size, and the range of the layer mask.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

ScreenIdentity from_wire(const pb::ScreenIdentity& wire) {
  // The last argument only changes the wording of a refusal; the digest must still be 32 bytes or
  // empty.
  const auto edid_hash = optional_digest(wire.edid_hash(), "edid_hash", "EDID digest");
  // An unset message would read as zeros, and 0, 0 is a possible position, so presence has to be
  // tested.
  if (!wire.has_position()) refuse_missing("position");
  if (!wire.has_size()) refuse_missing("size");
  return {edid_hash,
          wire.name(),
          {wire.position().x(), wire.position().y()},
          {wire.size().width(), wire.size().height()}};
}

pb::ScreenIdentity to_wire(const ScreenIdentity& value) {
  pb::ScreenIdentity wire;
  wire.set_edid_hash(digest_bytes(value.edid_hash));
  wire.set_name(value.name);
  wire.mutable_position()->set_x(value.position.x);
  wire.mutable_position()->set_y(value.position.y);
  wire.mutable_size()->set_width(value.size.width);
  wire.mutable_size()->set_height(value.size.height);
  return wire;
}

OutputRouting from_wire(const pb::OutputRouting& wire) {
  constexpr std::uint32_t all = LayerKindMask::all().bits;
  // This must come before the cast below, which keeps only the low 8 bits: 256 would turn into 0.
  if (wire.layers() > all) {
    refuse("layers",
           fmt::format("expected a mask of the LayerKind bits, 0 to {}, got {}", all, wire.layers()));
  }
  // The stage theme is taken unchecked, zero included.
  return {{static_cast<std::uint8_t>(wire.layers())}, ThemeId{wire.stage_theme()}};
}

pb::OutputRouting to_wire(const OutputRouting& value) {
  pb::OutputRouting wire;
  wire.set_layers(value.layers.bits);
  wire.set_stage_theme(value.stage_theme.value);
  return wire;
}

pb::Output to_wire(const Output& value) {
  pb::Output wire;
  wire.set_id(value.id.value);
  wire.set_slot(value.slot);
  wire.set_name(value.name);
  wire.set_kind(to_wire(value.kind));
  // An output without a screen leaves the field unset; a default screen would lack the position
  // and size that reading demands.
  if (value.screen) *wire.mutable_screen() = to_wire(*value.screen);
  wire.mutable_resolution()->set_width(value.resolution.width);
  wire.mutable_resolution()->set_height(value.resolution.height);
  wire.set_canvas_fit(to_wire(value.canvas_fit));
  wire.set_audio(value.audio);
  *wire.mutable_routing() = to_wire(value.routing);
  wire.set_key_of(value.key_of.value);
  return wire;
}

}  // namespace qlm_proto
