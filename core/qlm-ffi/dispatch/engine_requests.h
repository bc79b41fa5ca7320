// The requests about the engine and the library as a whole: versions, settings, rescans and the log.
#pragma once

namespace qlm_ffi {

class Router;

void add_engine_routes(Router& router);

}  // namespace qlm_ffi
