// Reading the plain edit operations and their values off the wire. Only what a message alone can
// show is checked here; the rest is checked when the operation is applied. Pure; any thread.
#pragma once

#include "core/qlm-proto/messages.h"
#include "core/qlm-store/edit/ops.h"

namespace qlm_ffi {

// Stage and strip gestures are expanded against the show, and never converted.
[[nodiscard]] bool is_stage_op(const pb::EditOp& op);
[[nodiscard]] bool is_strip_op(const pb::EditOp& op);

// Both throw ConversionError.
[[nodiscard]] qlm_store::edit::Value value_from_wire(const pb::Value& wire);
[[nodiscard]] qlm_store::edit::EditOp op_from_wire(const pb::EditOp& wire);

}  // namespace qlm_ffi
