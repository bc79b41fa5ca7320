// How many rows or hits a request asks for. Pure.
#pragma once

#include <cstdint>
#include <limits>

#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

inline std::uint32_t row_limit(const pb::Page& page) {
  return page.limit() == 0 ? std::numeric_limits<std::uint32_t>::max() : page.limit();
}

inline std::uint32_t hit_limit(std::uint32_t asked) {
  constexpr std::uint32_t default_hits = 200;
  return asked == 0 ? default_hits : asked;
}

}  // namespace qlm_ffi
