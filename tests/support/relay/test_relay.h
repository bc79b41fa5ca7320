// Our own relay for the remote's tests, on loopback over ws:// or wss://. A computer holds its room
// at "/v1/ROOM/laptop" (hello, challenge, proof); each phone at "/v1/ROOM/phone" gets a stream
// in that room, whose binary messages pass through untouched both ways. It can refuse, stay
// silent, send a bad challenge, close with a code, and be killed and brought back. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/qlm-net/remote/relay/relay.h"
#include "tests/support/net/websocket_test_server.h"

namespace qlm_test {

class TestRelay {
 public:
  enum class Laptops {
    serve,          // challenge, check the proof, carry the room
    no_challenge,   // say nothing after the hello
    bad_key,        // a challenge whose key is 31 bytes
    close_4001,     // close with 4001 after the hello
  };

  explicit TestRelay(bool tls = false);
  ~TestRelay();
  TestRelay(const TestRelay&) = delete;
  TestRelay& operator=(const TestRelay&) = delete;

  // The base URL a core is given.
  [[nodiscard]] std::string base() const;
  // Where a phone reaches the room of this computer key.
  [[nodiscard]] std::string phone_url(const qlm_net::remote::relay::Key& computer) const;
  [[nodiscard]] const qlm_test::net::TestAuthority& authority() const;

  void set_laptops(Laptops behaviour);
  // Answers every upgrade with this status until `set_laptops` is called again.
  void refuse(int status);
  // Drops every connection, as a relay that died; `revive` lets them in again.
  void kill();
  void revive();

  // Rooms whose computer proved its key, now.
  [[nodiscard]] std::size_t rooms_held() const;
  // Phones connected now.
  [[nodiscard]] std::size_t phones() const;
  // Every text the computers sent, in order.
  [[nodiscard]] std::vector<std::string> laptop_texts() const;
  // Whether a computer has proved its key since this relay started.
  bool wait_for_room(std::chrono::milliseconds wait) const;

  struct State;

 private:
  void serve_all();
  std::shared_ptr<State> state_;
  qlm_test::net::WebSocketTestServer server_;
};

}  // namespace qlm_test
