// The nodes of BLAKE3's tree, for code that puts the tree together itself: chunks hashed to their
// chaining values, pairs of values joined into parents, and the root. The library's public header
// offers only the whole hash. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/qlm-base/hash.h"

namespace qlm_base::blake3_nodes {

inline constexpr std::size_t chunk_bytes = 1024;
inline constexpr std::size_t value_bytes = 32;  // One chaining value; two make a parent's input.

// The library looks up the machine's vector instructions on its first call and keeps what it found
// in a plain global, which threads hashing for the first time at once would write together. Every
// entry into the library calls this first, so that the look-up happens once, before any other call.
void look_up_vector_instructions_once();

// The values of the whole chunks at `chunks`, the first numbered `first` in the input, written to
// `values` end to end (32 bytes a chunk).
void whole_chunks(std::span<const std::uint8_t* const> chunks, std::uint64_t first, std::uint8_t* values);

// The value of the chunk numbered `chunk` that the input ends inside: `size` bytes, 1 to 1,024.
void last_chunk(const std::uint8_t* bytes, std::size_t size, std::uint64_t chunk, std::uint8_t* value);

// One level up: `pairs` parents, each of two neighbouring values at `values`, written to `above`
// (which must not overlap `values`).
void parents(const std::uint8_t* values, std::size_t pairs, std::uint8_t* above);

// The digest of an input of more than one chunk, from the two values below the root.
[[nodiscard]] Digest root(const std::uint8_t* two_values);

}  // namespace qlm_base::blake3_nodes
