// The handlers for what the operator keeps in the library, one family to a file.
#pragma once

namespace qlm_ffi {

// Declares one registration function for each family of library handlers, and add_library_routes
// calls them all on the same router.
class Router;

void add_song_routes(Router& router);
void add_show_routes(Router& router);
void add_theme_routes(Router& router);
void add_playlist_routes(Router& router);
void add_passage_routes(Router& router);
void add_scripture_routes(Router& router);
void add_transition_routes(Router& router);
void add_duplicate_routes(Router& router);
void add_text_routes(Router& router);
void add_undo_routes(Router& router);
void add_trash_routes(Router& router);

// A new family needs a call here as well as its declaration above. Without the call it still
// compiles, but this function leaves its requests unrouted.
inline void add_library_routes(Router& router) {
  add_song_routes(router);
  add_show_routes(router);
  add_theme_routes(router);
  add_playlist_routes(router);
  add_passage_routes(router);
  add_scripture_routes(router);
  add_transition_routes(router);
  add_duplicate_routes(router);
  add_text_routes(router);
  add_undo_routes(router);
  add_trash_routes(router);
}

}  // namespace qlm_ffi
