// Whether an answer may go to an assistant at all: scripture leaves this computer only as far as
// each translation's terms allow an export. Any thread.
#pragma once

#include <optional>
#include <string>

#include "core/qlm-ffi/dispatch/dispatcher.h"

namespace qlm_ffi {

// Nothing when the answer may go; otherwise the sentence that the assistant gets in its place. The
// verses an answer carries are counted per translation, and each translation is asked in code order.
[[nodiscard]] std::optional<std::string> assistant_release(LiveDispatcher& core, const pb::Request& request,
                                                           const pb::Response& response);

}  // namespace qlm_ffi
