// The element registry: the facts of the catalogue that the act rules read, and its three lookups.
// Constant data; any thread.
#pragma once

#include "core/include/ui_catalogue.h"

namespace qlm_net::ui_elements {

using ElementRecord = qlm_ui::ElementFacts;
using Surface = qlm_ui::SurfaceFacts;
using qlm_ui::Mark;
using qlm_ui::Permission;

using qlm_ui::element;
using qlm_ui::panel_rooted_at;
using qlm_ui::surface;

}  // namespace qlm_net::ui_elements
