/*
 * Encodes a response into a block of its own and keeps that block in a locked table under its
 * address. The shell gets the bare address, and giving it back through release() frees the block.
 */
#include "core/qlm-ffi/c_api/response_buffers.h"

#include <fmt/format.h>

#include "core/qlm-ffi/errors.h"

namespace qlm_ffi {

QlmBuf ResponseBuffers::hand_out(const pb::Response& response) {
  const std::size_t size = response.ByteSizeLong();
  if (size == 0) return {};
  if (!std::in_range<int>(size)) {
    throw QlmError(ErrorKind::internal, fmt::format("a response of {} bytes is too large to encode", size));
  }
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  // Relies on the sizes that ByteSizeLong cached above, so the response must not change between
  // the two calls.
  response.SerializeWithCachedSizesToArray(bytes.get());
  const QlmBuf buffer{bytes.get(), size};
  // The buffer took its address before this move, which leaves bytes null.
  by_address_.lock()->emplace(buffer.data, std::move(bytes));
  return buffer;
}

void ResponseBuffers::release(const std::uint8_t* data) { by_address_.lock()->erase(data); }

}  // namespace qlm_ffi
