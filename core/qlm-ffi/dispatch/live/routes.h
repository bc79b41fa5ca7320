// The requests that drive what is on air.
#pragma once

namespace qlm_ffi {

class Router;

void add_live_routes(Router& router);

// What `add_live_routes` is made of, a file each.
void add_going_live_routes(Router& router);
void add_take_routes(Router& router);
void add_layer_routes(Router& router);
void add_stage_routes(Router& router);
void add_live_state_routes(Router& router);
void add_output_routes(Router& router);
void add_timer_routes(Router& router);
void add_logo_routes(Router& router);
void add_transition_setting_routes(Router& router);
void add_placeholder_routes(Router& router);

}  // namespace qlm_ffi
