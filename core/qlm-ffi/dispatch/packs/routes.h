#pragma once

namespace qlm_ffi {

class Router;

// Checking the translation list, and adding, cancelling and removing translation packs.
void add_pack_routes(Router& router);

}  // namespace qlm_ffi
