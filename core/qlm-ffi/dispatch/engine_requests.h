// The requests about the engine and the library as a whole: versions, settings, rescans and the log.
#pragma once

#include <string_view>

namespace qlm_ffi {

// This build's version as the operator reads it.
inline constexpr std::string_view version_string = "1.0.0-beta.3";

class Router;

void add_engine_routes(Router& router);

}  // namespace qlm_ffi
