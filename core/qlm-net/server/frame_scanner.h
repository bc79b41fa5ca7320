// Watches the WebSocket frame headers passing through a byte stream and finds the first frame
// whose payload is longer than a limit, before its payload is read. The stream's message limit
// bounds whole messages; this bounds each frame of them. Plain value; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qlm_net::server {

class FrameScanner {
 public:
  enum class Start { at_frame, after_http_head };

  FrameScanner(std::uint64_t max_payload, Start start);

  // Takes the next bytes of the stream; false once a frame past the limit has begun.
  [[nodiscard]] bool feed(std::span<const std::byte> bytes);
  [[nodiscard]] bool over_limit() const { return over_; }

 private:
  enum class State { http_head, header, payload };
  std::uint64_t max_payload_;
  State state_;
  int head_end_matched_ = 0;   // bytes of "\r\n\r\n" seen in a row
  std::uint8_t header_[14] = {};
  std::size_t header_size_ = 0;
  std::uint64_t payload_left_ = 0;
  bool over_ = false;
};

}  // namespace qlm_net::server
