// The Internet way in: one outbound WebSocket to a relay, on which this computer holds a room named
// after its static key. Each phone that reaches the room gets a numbered stream inside that
// connection, and one ordinary encrypted session runs over each stream; the relay sees only stream
// numbers and opaque bytes.
//
// The keeper is a thread of its own, "qlm-net-relay", which connects, proves the key, carries the
// streams, pings and reconnects with a back-off; `Relay` is its handle, and dropping it stops it.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace qlm_net::remote {
class Hub;
namespace link {
class Inbox;
}
}  // namespace qlm_net::remote

namespace qlm_net::remote::relay {

using Key = std::array<std::uint8_t, 32>;
using Log = std::function<void(std::string_view)>;

inline constexpr std::string_view room_label = "quillmere relay room v1";
inline constexpr std::string_view proof_label = "quillmere relay proof v1";
// A binary message is a 4-byte stream number and one Noise message of at most 65535 bytes.
inline constexpr std::size_t max_binary = 4 + 65535;
// The relay's texts are a few short JSON objects.
inline constexpr std::size_t max_text = 1024;
// Streams at once; past it, the oldest that has not proved its phone makes room.
inline constexpr std::size_t max_streams = 64;
// Messages waiting for one stream's session, and items waiting for the relay from all of them.
inline constexpr std::size_t max_stream_queue = 64;
inline constexpr std::size_t max_outgoing = 1024;

struct Settings {
  std::string base;  // "wss://host" or "ws://host:port", without a path
  std::chrono::milliseconds back_off_start{1'000};
  std::chrono::milliseconds back_off_cap{60'000};
  std::chrono::milliseconds ping_interval{5'000};
  std::chrono::milliseconds silence{15'000};
  std::chrono::milliseconds attempt{10'000};
};

// The room's name: the first 16 bytes of SHA-256 over the room label and the public key, in hex.
[[nodiscard]] std::string room(const Key& public_key);
// The proof that this computer holds the room's key: HMAC-SHA-256 keyed with X25519 of the static
// secret and the relay's key, over the proof label, the nonce and the room. None for a low-order key.
[[nodiscard]] std::optional<Key> proof(const Key& secret, const Key& relay_key, std::string_view nonce,
                                       std::string_view room);

// The relay's challenge, read from its text: its X25519 key and the nonce to prove the room with.
struct Challenge {
  Key relay_key{};
  std::string nonce;
};
// The challenge, or why the text is not one: the parser's sentence, "not a challenge" or "a bad key".
[[nodiscard]] std::variant<Challenge, std::string> read_challenge(std::string_view text);

// One control text from the relay while the room is held.
struct RelayText {
  enum class Kind {
    pong,         // the relay's answer to the keeper's text ping
    open,         // a phone reached the room on stream `stream`
    closed,       // the phone on that stream went away
    stream_pong,  // the phone on that stream answered a ping
  };
  Kind kind = Kind::pong;
  std::uint32_t stream = 0;
};
// None for a text too long, not JSON, without a stream number that fits 32 bits, or of a kind the
// keeper does not act on.
[[nodiscard]] std::optional<RelayText> read_relay_text(std::string_view text);

// One item a stream's session hands the keeper.
struct ToRelay {
  enum class Kind { data, ping, close };
  Kind kind = Kind::data;
  std::uint32_t stream = 0;
  std::string bytes;
  std::uint16_t code = 0;
};

// The items of one held room, put by sessions and the keeper and sent by the keeper. Any thread.
class Outgoing {
 public:
  // False once the room is left, or when too much is waiting.
  bool put(ToRelay item);
  [[nodiscard]] std::deque<ToRelay> take();
  void close();
  void set_wake(std::function<void()> wake);

 private:
  std::mutex mutex_;
  std::deque<ToRelay> items_;
  std::function<void()> wake_;
  bool closed_ = false;
};

// What a relay session's link is made of.
struct Stream {
  std::uint32_t number = 0;
  std::shared_ptr<link::Inbox> inbox;
  std::shared_ptr<Outgoing> outgoing;
  std::atomic<bool> settled{false};  // its phone proved its session
};

// Starts a session for a stream on the door thread.
using Serve = std::function<void(std::shared_ptr<Stream>)>;
// Makes the inbox of a new stream.
using MakeInbox = std::function<std::shared_ptr<link::Inbox>()>;

class Relay {
 public:
  struct Control;

  // Starts the keeper; none, with the log line "relay not started: …", when no thread can be made.
  [[nodiscard]] static std::unique_ptr<Relay> start(Settings settings, std::shared_ptr<Hub> hub, Serve serve,
                                                    MakeInbox make_inbox, Key secret, Key public_key, Log log);
  // Stops the keeper, waiting for it at most a second; a keeper held up in a connect or a handshake
  // is left to end on its own.
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Whether the room is held now.
  [[nodiscard]] bool up() const;

 private:
  Relay(std::shared_ptr<Control> control, std::thread thread);
  std::shared_ptr<Control> control_;
  std::thread thread_;
};

}  // namespace qlm_net::remote::relay
