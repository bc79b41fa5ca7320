// The requests about the media library.
#pragma once

namespace qlm_ffi {

// Fills one router with the media requests, passing it to each group of routes in turn, so a
// caller needs a single call and adds no group by hand.
class Router;

void add_catalogue_routes(Router& router);
void add_import_routes(Router& router);
void add_playability_routes(Router& router);
void add_optimize_routes(Router& router);
void add_convert_routes(Router& router);
void add_hot_folder_routes(Router& router);

inline void add_media_routes(Router& router) {
  add_catalogue_routes(router);
  add_import_routes(router);
  add_playability_routes(router);
  add_optimize_routes(router);
  add_convert_routes(router);
  add_hot_folder_routes(router);
}

}  // namespace qlm_ffi
