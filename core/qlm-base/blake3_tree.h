// BLAKE3 of inputs that end in a long run of zeros, such as a glyph page of which only the top rows
// have been written. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/qlm-base/hash.h"

namespace qlm_base {

// The BLAKE3 digest of `head` followed by zero bytes up to `total` bytes in all: the same digest as
// hashing those bytes, but the zeros cost next to nothing when `total` is a power of two of at least
// 2 KiB and `head` is whole KiB. A `head` longer than `total` is cut to it.
[[nodiscard]] Digest blake3_zero_tail(std::span<const std::uint8_t> head, std::size_t total);

}  // namespace qlm_base
