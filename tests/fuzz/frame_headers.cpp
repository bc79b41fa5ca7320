// The WebSocket frame headers that the server and the client watch for frames past their limit:
// the same stream must give the same verdict however the network cuts it into reads.
#include <cstring>
#include <vector>

#include "core/qlm-net/server/frame_scanner.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

using qlm_net::server::FrameScanner;

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  // A masked text frame "hi", then a 200-byte binary frame's header with a 16-bit length.
  qlm_fuzz::add_seed(std::string("\x05\x00\x81\x82\x01\x02\x03\x04\x69\x6b\x82\xfe\x00\xc8", 14));
  qlm_fuzz::add_seed(std::string("\x05\x01HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n\x82\x7f") +
                     std::string("\0\0\0\0\0\0\x10\0", 8));
  return 0;
}

// Byte 0: the limit; byte 1: where the stream starts and how it is cut; the rest is the stream.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint64_t limit = std::uint64_t{data[0]} * 16;
  const auto start = data[1] % 2 == 0 ? FrameScanner::Start::at_frame : FrameScanner::Start::after_http_head;
  const std::size_t cut = 1 + data[1] / 2;
  const std::span stream(reinterpret_cast<const std::byte*>(data + 2), size - 2);

  FrameScanner whole(limit, start);
  const bool whole_ok = whole.feed(stream);
  FrameScanner pieces(limit, start);
  bool pieces_ok = true;
  for (std::size_t at = 0; at < stream.size() && pieces_ok; at += cut) {
    pieces_ok = pieces.feed(stream.subspan(at, std::min(cut, stream.size() - at)));
  }
  if (whole_ok != pieces_ok || whole.over_limit() != pieces.over_limit()) std::abort();
  return 0;
}
