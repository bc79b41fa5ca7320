// A door's HTTP server, reached over loopback: request lines, headers, declared lengths, chunked
// bodies and pipelined requests, as any client on the network may send them.
#include <chrono>

#include "tests/fuzz/support/fuzzing.h"
#include "tests/fuzz/support/loopback.h"

namespace {

std::unique_ptr<qlm_fuzz::LoopbackDoor> door;

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed("GET /remote/v1?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  qlm_fuzz::add_seed("HEAD / HTTP/1.0\r\n\r\n");
  qlm_fuzz::add_seed("POST /mcp HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"
                     "GET /next HTTP/1.1\r\nConnection: close\r\n\r\n");
  qlm_fuzz::add_seed("POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n"
                     "4\r\nabcd\r\n0;x=y\r\nTrailer: 1\r\n\r\n");
  qlm_fuzz::add_seed("GET /remote/v1 HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  door = std::make_unique<qlm_fuzz::LoopbackDoor>();
  std::atexit([] { door.reset(); });
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)qlm_fuzz::exchange(door->port(), qlm_fuzz::bytes_of(data, size), std::chrono::seconds(5));
  return 0;
}
