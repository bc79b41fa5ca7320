// How a refusal travels: its status and sentence inside a Response. Pure; any thread.
#pragma once

#include "core/qlm-base/error.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

// Writes the refusal's status, sentence and, for a CommandError, its code and references.
void fill_refusal(pb::Response& response, const qlm_base::Error& refusal);

}  // namespace qlm_ffi
