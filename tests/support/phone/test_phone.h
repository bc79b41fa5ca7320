// A phone of our own for the remote's tests: it keeps a static key, reads a pairing link, runs the
// Noise initiator over a WebSocket on loopback, calls, sends controls and reads every frame, and
// misbehaves on demand (text, garbage, replays, oversize messages). It talks over a WebSocket to the
// door or to a relay, or in Bluetooth chunks through a pipe that the test joins to the engine. Used
// on one thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/qlm-net/remote/ble/chunks.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/server/websocket_client.h"
#include "core/qlm-proto/messages.h"

namespace qlm_test {

struct PairingLink {
  std::string host;  // "127.0.0.1:47862"
  qlm_net::remote::noise::Key key{};
  std::string code;
  std::string name;  // as encoded in the link
};

// The parts of "quillmere://pair?..."; none when it is not such a link.
[[nodiscard]] std::optional<PairingLink> parse_pairing_link(std::string_view link);

// What the computer sent next: a decrypted frame, or the end of the link.
struct PhoneFrame {
  std::uint8_t kind = 0;
  std::string body;  // after the kind byte
};
struct PhoneClosed {
  std::uint16_t code = 0;
  std::string reason;
};
struct PhoneSilence {};
using Heard = std::variant<PhoneFrame, PhoneClosed, PhoneSilence>;

// How the phone's messages travel.
class PhonePipe {
 public:
  virtual ~PhonePipe() = default;
  virtual void send_binary(std::string_view bytes) = 0;
  virtual void send_text(std::string_view text) = 0;
  virtual qlm_net::server::ReadResult read(std::chrono::milliseconds timeout) = 0;
};

// Bluetooth chunks: the phone's messages are cut to `write` (one GATT write each, answering whether
// the engine took it), and the engine's chunks come in through `deliver`, from any thread.
class ChunkPipe : public PhonePipe {
 public:
  ChunkPipe(std::function<bool(std::string)> write, std::size_t chunk = 20);

  // One notification, or none when the engine let the link go.
  void deliver(std::optional<std::string> chunk);
  // A chunk as it stands, well-formed or not.
  bool write_chunk(std::string chunk) { return write_(std::move(chunk)); }
  [[nodiscard]] bool ended() const;

  void send_binary(std::string_view bytes) override;
  void send_text(std::string_view text) override;
  qlm_net::server::ReadResult read(std::chrono::milliseconds timeout) override;

 private:
  std::function<bool(std::string)> write_;
  std::size_t chunk_;
  qlm_net::remote::ble::Chunker chunker_;
  qlm_net::remote::ble::Reassembler reassembler_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::optional<std::string>> chunks_;
  bool ended_ = false;
};

class TestPhone {
 public:
  explicit TestPhone(std::string name = "Test phone",
                     qlm_net::remote::noise::KeyPair key = qlm_net::remote::noise::KeyPair::generate());

  [[nodiscard]] const qlm_net::remote::noise::KeyPair& key() const { return key_; }
  [[nodiscard]] std::string id() const;

  // Opens the WebSocket only, to the door at a host or to a relay's URL.
  bool connect(std::string_view host);
  bool connect_url(const std::string& url);
  void use(std::shared_ptr<PhonePipe> pipe);
  // Says hello on the pipe in use and answers the Welcome's JSON.
  std::optional<std::string> greet(const qlm_net::remote::noise::Key& computer,
                                   std::optional<std::string> code = std::nullopt);
  // The first handshake message, kept so that a test can replay it.
  [[nodiscard]] std::string first_message(const qlm_net::remote::noise::Key& computer,
                                          std::optional<std::string> code);
  // Connects, says hello (with the code when given) and answers the Welcome's JSON, or none when
  // the link ended first.
  std::optional<std::string> hello(std::string_view host, const qlm_net::remote::noise::Key& computer,
                                   std::optional<std::string> code = std::nullopt);

  // After an admitting Welcome: one call; answers the Response, skipping other frames into `skipped`.
  std::optional<pb::Response> call(const pb::Request& request, std::uint32_t id = 1);
  void send_call(const pb::Request& request, std::uint32_t id);
  void send_control(std::string_view json);
  void send_frame(std::string_view frame);
  void send_raw(std::string_view bytes);
  void send_text(std::string_view text);

  // The next thing the computer sends, within `wait`.
  Heard next(std::chrono::milliseconds wait = std::chrono::seconds(20));
  // Frames of a kind, waiting for the first one to come.
  std::optional<PhoneFrame> next_of_kind(std::uint8_t kind, std::chrono::milliseconds wait = std::chrono::seconds(20));
  // Reads until the link closes; its close.
  std::optional<PhoneClosed> closed(std::chrono::milliseconds wait = std::chrono::seconds(30));
  // Reads what has come, without waiting, as a phone that stays open does: the door's pings are
  // answered only by reading, and it lets a phone go that is silent too long. What was read waits
  // for `next`.
  void keep_up();
  // The computer's keep-alive pings read so far, each answered by the socket as it was read.
  [[nodiscard]] int pings() const { return pings_; }

 private:
  Heard read_next(std::chrono::milliseconds wait);

  std::string name_;
  qlm_net::remote::noise::KeyPair key_;
  std::shared_ptr<PhonePipe> socket_;
  std::optional<qlm_net::remote::noise::Handshake> handshake_;
  std::optional<qlm_net::remote::noise::Transport> transport_;
  std::deque<Heard> kept_;
  int pings_ = 0;
};

}  // namespace qlm_test
