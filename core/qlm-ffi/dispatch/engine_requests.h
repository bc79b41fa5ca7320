// The requests about the engine and the library as a whole: versions, settings, rescans and the log.
#pragma once

#include <string_view>

#include "core/qlm-base/version.h"

namespace qlm_ffi {

// This build's version as the operator reads it.
inline constexpr std::string_view version_string = qlm_base::version_text;

class Router;

void add_engine_routes(Router& router);

}  // namespace qlm_ffi
