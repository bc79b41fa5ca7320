/*
 * Draws 64-bit ids from a ChaCha20 keystream whose key is taken once from the operating system;
 * `next_nonzero` hands out buffered words and calls `refill` when none is left.
 */
#include "core/qlm-base/id.h"

#include <sodium.h>
#include <unistd.h>

#include <bit>
#include <cerrno>

#include "core/qlm-base/error.h"

namespace qlm_base {

RandomIdGen RandomIdGen::from_os_entropy() {
  RandomIdGen generator;
  if (getentropy(generator.key_.data(), generator.key_.size()) != 0) {
    throw Error(ErrorKind::io, os_error_text(errno));
  }
  return generator;
}

std::uint64_t RandomIdGen::next_nonzero() {
  while (true) {
    if (unread_ == 0) refill();
    // Words go from the back of the buffer. A zero is dropped, since 0 means no id.
    if (const std::uint64_t value = buffer_[--unread_]; value != 0) return value;
  }
}

// Each refill reads the ChaCha keystream under a nonce of its own.
void RandomIdGen::refill() {
  using Nonce = std::array<unsigned char, crypto_stream_chacha20_NONCEBYTES>;
  // The count must move on at each refill: a repeated nonce under the same key would repeat the
  // same 32 words.
  const auto nonce = std::bit_cast<Nonce>(refills_++);
  crypto_stream_chacha20(reinterpret_cast<unsigned char*>(buffer_.data()), sizeof buffer_, nonce.data(),
                         key_.data());
  unread_ = buffer_.size();
}

}  // namespace qlm_base
