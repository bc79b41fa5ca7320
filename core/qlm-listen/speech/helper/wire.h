// The exchange between the program and its speech helper, over one stream socket: each request is
// answered by exactly one reply. A frame is a 4-byte kind and a 4-byte body size, both
// little-endian, then the body. Shared by both sides; pure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qlm_listen::speech::wire {

enum class Kind : std::uint32_t {
  // → nothing; ← the runtime's version, or "!" and why it cannot run.
  hello = 1,
  // → the voice-activity model's path; ← one byte, 1 when loaded.
  load_detector = 2,
  // → the thread count as 4 bytes, then the encoder, decoder, joiner and token table paths, each
  // ended by a NUL; ← one byte, 1 when loaded.
  load_recognizer = 3,
  // → 512 float samples; ← one byte, 1 while in speech.
  detect = 4,
  // → nothing; ← one byte.
  reset_detector = 5,
  // → float samples at 16 kHz; ← the runtime's result as JSON, empty without one.
  recognize = 6,
};

// Bounds on what either side reads whole.
inline constexpr std::uint32_t max_request = 16U << 20U;  // 16 MiB: over four minutes of audio
inline constexpr std::uint32_t max_reply = 4U << 20U;

inline constexpr std::size_t header_size = 8;

// The runtime version this build was written against; any other is refused.
inline constexpr const char* runtime_version = "2.0.3";

}  // namespace qlm_listen::speech::wire
