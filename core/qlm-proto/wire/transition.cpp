/*
 * Converts transitions, alone or saved under an id and a name, between protobuf messages and
 * domain types. A saved transition nests a plain one and reuses its conversion.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

Transition from_wire(const pb::Transition& wire) {
  // A message that gives no direction reads as Right. to_wire always sets the direction, so the
  // default does not survive as an absent field when the value is written again.
  return {
      .kind = enum_field<TransitionKind>(wire.kind(), "kind"),
      .duration_ns = wire.duration_ns(),
      .direction = optional_enum_field<TransitionDirection>(wire.direction(), "direction")
                       .value_or(TransitionDirection::Right),
      .softness = Softness::from_f32(wire.softness()),
  };
}

pb::Transition to_wire(const Transition& value) {
  pb::Transition wire;
  wire.set_kind(to_wire(value.kind));
  wire.set_duration_ns(value.duration_ns);
  wire.set_direction(to_wire(value.direction));
  wire.set_softness(value.softness.to_f32());
  return wire;
}

SavedTransition from_wire(const pb::SavedTransition& wire) {
  // The id and the nested transition are checked, while the name is taken as it comes, even when
  // empty.
  return {id_field<TransitionId>(wire.id(), "id"), wire.name(),
          required_field(wire.has_transition(), wire.transition(), "transition")};
}

pb::SavedTransition to_wire(const SavedTransition& value) {
  pb::SavedTransition wire;
  wire.set_id(value.id.value);
  wire.set_name(value.name);
  *wire.mutable_transition() = to_wire(value.transition);
  return wire;
}

}  // namespace qlm_proto
