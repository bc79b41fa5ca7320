// The show editor's style rows in wire form, with the palettes that every show shares. Pure.
#pragma once

#include <span>

#include "core/qlm-domain/theme/style.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

pb::ShowStyle show_style(const qlm_domain::ResolvedStyle& deck,
                         std::span<const qlm_domain::ResolvedStyle> slides);

}  // namespace qlm_ffi
