/*
 * Follows a byte stream frame by frame and stops at the first header that declares a payload above
 * the limit. Position lives in the object, so a header or payload may be split across any number
 * of feed calls. Payload bytes are counted, not kept. Once over the limit, later calls change
 * nothing and return false.
 */
#include "core/qlm-net/server/frame_scanner.h"

namespace qlm_net::server {

namespace {

// The header's whole size once its first two bytes are known.
std::size_t header_size_of(const std::uint8_t* header) {
  const std::uint8_t length = header[1] & 0x7f;
  const std::size_t mask = (header[1] & 0x80) ? 4 : 0;
  if (length == 126) return 2 + 2 + mask;
  if (length == 127) return 2 + 8 + mask;
  return 2 + mask;
}

// Lengths of 126 and 127 are markers for a big-endian size in the next 2 or 8 bytes: 126 followed
// by 0x01 0x00 gives 256.
std::uint64_t payload_size_of(const std::uint8_t* header) {
  const std::uint8_t length = header[1] & 0x7f;
  if (length < 126) return length;
  const int bytes = length == 126 ? 2 : 8;
  std::uint64_t size = 0;
  for (int i = 0; i < bytes; ++i) size = (size << 8) | header[2 + i];
  return size;
}

}  // namespace

FrameScanner::FrameScanner(std::uint64_t max_payload, Start start)
    : max_payload_(max_payload), state_(start == Start::at_frame ? State::header : State::http_head) {}

bool FrameScanner::feed(std::span<const std::byte> bytes) {
  std::size_t at = 0;
  while (!over_ && at < bytes.size()) {
    switch (state_) {
      case State::http_head: {
        static constexpr char end[] = "\r\n\r\n";
        const char c = static_cast<char>(bytes[at++]);
        if (c == end[head_end_matched_]) {
          if (++head_end_matched_ == 4) state_ = State::header;
        } else {
          // A stray '\r' may itself begin the blank line, so it counts as one matched byte.
          head_end_matched_ = c == '\r' ? 1 : 0;
        }
        break;
      }
      case State::header: {
        header_[header_size_++] = static_cast<std::uint8_t>(bytes[at++]);
        // The length byte must be in before header_size_of may read it.
        if (header_size_ < 2 || header_size_ < header_size_of(header_)) break;
        payload_left_ = payload_size_of(header_);
        header_size_ = 0;
        if (payload_left_ > max_payload_) {
          over_ = true;
        } else if (payload_left_ > 0) {
          state_ = State::payload;
        }
        break;
      }
      case State::payload: {
        const std::uint64_t take = std::min<std::uint64_t>(payload_left_, bytes.size() - at);
        at += take;
        payload_left_ -= take;
        if (payload_left_ == 0) state_ = State::header;
        break;
      }
    }
  }
  return !over_;
}

}  // namespace qlm_net::server
