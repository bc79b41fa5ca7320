// The live engine speaks in the domain's types throughout, so it names them without a prefix.
#pragma once

#include <cstdint>

#include "core/qlm-domain/id.h"

namespace qlm_live {

using namespace qlm_domain;

inline constexpr std::uint64_t millisecond_ns = 1'000'000;
inline constexpr std::uint64_t second_ns = 1'000 * millisecond_ns;

}  // namespace qlm_live
