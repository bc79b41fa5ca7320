// The routes of the Listen requests.
#pragma once

namespace qlm_ffi {

class Router;

void add_listen_routes(Router& router);

}  // namespace qlm_ffi
