// The tree's nodes over the library's own compression functions, which hash many chunks or parents
// at once with the machine's vector instructions; its header declares them for C only.
#include "core/qlm-base/blake3_nodes.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <blake3_impl.h>
}

namespace qlm_base::blake3_nodes {

static_assert(chunk_bytes == BLAKE3_CHUNK_LEN && value_bytes == BLAKE3_OUT_LEN);

void look_up_vector_instructions_once() {
  // A function's static is made once, and every later caller sees it made.
  [[maybe_unused]] static const std::size_t degree = blake3_simd_degree();
}

void whole_chunks(std::span<const std::uint8_t* const> chunks, std::uint64_t first, std::uint8_t* values) {
  look_up_vector_instructions_once();
  blake3_hash_many(chunks.data(), chunks.size(), BLAKE3_CHUNK_LEN / BLAKE3_BLOCK_LEN, IV, first, true, 0,
                   CHUNK_START, CHUNK_END, values);
}

void last_chunk(const std::uint8_t* bytes, std::size_t size, std::uint64_t chunk, std::uint8_t* value) {
  look_up_vector_instructions_once();
  std::uint32_t words[8];
  std::memcpy(words, IV, sizeof words);
  std::size_t done = 0;
  do {
    // A block at a time, the last padded with zeros.
    const std::size_t length = std::min<std::size_t>(BLAKE3_BLOCK_LEN, size - done);
    std::uint8_t block[BLAKE3_BLOCK_LEN]{};
    std::memcpy(block, bytes + done, length);
    std::uint8_t flags = done == 0 ? CHUNK_START : 0;
    if (done + length == size) flags |= CHUNK_END;
    blake3_compress_in_place(words, block, static_cast<std::uint8_t>(length), chunk, flags);
    done += length;
  } while (done < size);
  std::memcpy(value, words, value_bytes);
}

void parents(const std::uint8_t* values, std::size_t pairs, std::uint8_t* above) {
  look_up_vector_instructions_once();
  std::vector<const std::uint8_t*> blocks(pairs);
  for (std::size_t pair = 0; pair < pairs; ++pair) blocks[pair] = values + pair * 2 * value_bytes;
  blake3_hash_many(blocks.data(), pairs, 1, IV, 0, false, PARENT, 0, 0, above);
}

Digest root(const std::uint8_t* two_values) {
  look_up_vector_instructions_once();
  std::uint8_t out[2 * BLAKE3_OUT_LEN];
  blake3_compress_xof(IV, two_values, BLAKE3_BLOCK_LEN, 0, PARENT | ROOT, out);
  Digest digest{};
  std::memcpy(digest.data(), out, digest.size());
  return digest;
}

}  // namespace qlm_base::blake3_nodes
