// Which logo the Logo key shows, and handing it to the live engine. Any thread, with no lock held.
#pragma once

#include <optional>

#include "core/qlm-live/state/layers.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/logos/logos.h"

namespace qlm_ffi {

class LiveDispatcher;

// Readies the logo store when a library opens, and answers the picture to start with. Never fails:
// a service can run without a logo.
[[nodiscard]] std::optional<qlm_live::LogoPicture> open_logos(LiveDispatcher& core);

// Has the live engine draw this logo, or the built-in cover for the null id, and waits for it.
void load_logo(LiveDispatcher& core, qlm_domain::LogoId logo);

[[nodiscard]] pb::Logo logo_to_proto(const qlm_store::Logos& store, const qlm_store::LogoItem& logo);

}  // namespace qlm_ffi
