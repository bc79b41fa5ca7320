// WebSocket frames both ways over loopback: a client's frames read by a door's server after a real
// opening handshake, and a server's frames read by the client that the relay keeper and Listen use.
#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "core/qlm-net/server/http_message.h"
#include "core/qlm-net/server/websocket_client.h"
#include "tests/fuzz/support/fuzzing.h"
#include "tests/fuzz/support/loopback.h"

namespace {

namespace server = qlm_net::server;
using namespace std::chrono_literals;

std::unique_ptr<qlm_fuzz::LoopbackDoor> door;
std::unique_ptr<qlm_fuzz::Listener> listener;

constexpr std::string_view opening =
    "GET /remote/v1 HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

// Plays the server: answers the client's opening handshake, then sends `frames` and ends its side.
void serve_once(std::string frames) {
  const int fd = listener->accept(5s);
  if (fd < 0) return;
  const auto head = qlm_fuzz::read_head(fd, 5s);
  const auto at = head.find("Sec-WebSocket-Key: ");
  if (at != std::string::npos) {
    const auto key = head.substr(at + 19, head.find("\r\n", at) - at - 19);
    qlm_fuzz::write_all(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Accept: " + server::websocket_accept_value(key) + "\r\n\r\n");
    qlm_fuzz::write_all(fd, frames);
  }
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  while (::recv(fd, sink, sizeof sink, 0) > 0) {
  }
  ::close(fd);
}

void client_reads(std::string_view frames) {
  std::thread peer(serve_once, std::string(frames));
  server::WebSocketClientOptions options;
  options.connect_timeout = options.handshake_timeout = options.write_timeout = 2s;
  options.max_message_bytes = 64 * 1024;
  options.max_frame_bytes = 16 * 1024;
  if (auto client = server::WebSocketClient::connect("ws://127.0.0.1:" + std::to_string(listener->port()) + "/v1", options)) {
    for (int read = 0; read < 64; ++read) {
      const auto got = client->read(500ms);
      if (std::holds_alternative<server::Closed>(got) || std::holds_alternative<server::ReadFailed>(got) ||
          std::holds_alternative<server::TimedOut>(got)) {
        break;
      }
    }
    client->close(0ms);
  }
  peer.join();
}

std::string masked(std::uint8_t first, std::string_view payload) {
  std::string frame{static_cast<char>(first), static_cast<char>(0x80 | payload.size())};
  frame += std::string("\x01\x02\x03\x04", 4);
  for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(static_cast<char>(payload[i] ^ (1 + i % 4)));
  return frame;
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  const std::string hello = masked(0x81, "hello");
  qlm_fuzz::add_seed("s" + hello + masked(0x01, "he") + masked(0x89, "p") + masked(0x80, "llo") + masked(0x88, "\x03\xe8"));
  qlm_fuzz::add_seed("s" + masked(0x82, std::string(100, 'b')));
  qlm_fuzz::add_seed(std::string("c\x81\x05hello\x01\x02he\x89\x01p\x80\x03llo\x88\x02\x03\xe8", 22));
  qlm_fuzz::add_seed(std::string("c\x82\x7e\x01\x00", 5) + std::string(256, 'x'));
  door = std::make_unique<qlm_fuzz::LoopbackDoor>();
  listener = std::make_unique<qlm_fuzz::Listener>();
  std::atexit([] {
    door.reset();
    listener.reset();
  });
  return 0;
}

// The first byte: 's', the rest is what a client sends a door after its opening handshake;
// anything else, what a server sends the client after its 101.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto frames = qlm_fuzz::bytes_of(data + 1, size - 1);
  if (data[0] == 's') {
    (void)qlm_fuzz::exchange(door->port(), std::string(opening) + std::string(frames), 5s);
  } else {
    client_reads(frames);
  }
  return 0;
}
