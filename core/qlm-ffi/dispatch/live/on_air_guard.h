// The operator may change what is on air; an assistant may not. Any thread, with no lock held.
#pragma once

#include <optional>
#include <string>

#include "core/qlm-store/open/document_key.h"

namespace qlm_ffi {

class LiveDispatcher;

// Why an assistant may not change the document, if it is a playlist on air or is named by one.
[[nodiscard]] std::optional<std::string> refuse_if_on_air(LiveDispatcher& core,
                                                          qlm_store::DocumentKey document);

}  // namespace qlm_ffi
