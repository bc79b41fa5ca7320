// Reading a theme, stored or built in. Any thread; no lock may be held.
#pragma once

#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {

[[nodiscard]] Shown<pb::ThemeDocument> theme_as_shown(LiveDispatcher& core, qlm_domain::ThemeId id);

}  // namespace qlm_ffi
