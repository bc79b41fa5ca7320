/*
 * Serves each connection in its own handler until the socket closes or the relay is killed.
 * Handlers do not write to one another's sockets: they append to the other side's Queue under the
 * state's mutex and wake its peer, and the owner sends what it finds there. A computer's room
 * enters the shared State once its proof has been checked. A phone is turned away if no computer
 * holds its room at that moment, so a test waits for the room before it connects a phone.
 */
#include "tests/support/relay/test_relay.h"

#include <fmt/format.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/noise/noise.h"

namespace qlm_test {

using namespace std::chrono_literals;
using namespace qlm_net::server;
using qlm_test::net::WebSocketPeer;
using qlm_test::net::WebSocketRoute;

namespace {

// Each connection waits on its own socket and is woken when another one queues it something.
constexpr auto poll = 100ms;

// What waits to be sent to one connection, filled by others and emptied by its own loop. Once it
// stands in State's maps, its fields are read and written only under State::mutex.
struct Queue {
  std::deque<std::pair<bool, std::string>> items;  // (binary, bytes)
  std::optional<std::pair<std::uint16_t, std::string>> close;
  bool gone = false;
  // Not owned. The handler clears it before returning, because the other side's shared_ptr can
  // keep this queue alive after the socket has gone.
  WebSocketPeer* peer = nullptr;  // while its connection runs

  // Call it with State::mutex held, or the peer could be cleared between the check and the call.
  void wake() const {
    if (peer != nullptr) peer->wake();
  }
};

}  // namespace

struct TestRelay::State {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Laptops behaviour = Laptops::serve;
  bool killed = false;
  std::uint64_t generation = 0;  // a kill ends every connection of an older one
  std::map<std::string, std::shared_ptr<Queue>> laptops;  // by room
  std::map<std::pair<std::string, std::uint32_t>, std::shared_ptr<Queue>> phones;
  // Counts up across all rooms, so two phones do not share a number even in different rooms.
  std::uint32_t next_stream = 7;
  std::vector<std::string> texts;
  // Stays true after the computer leaves.
  bool ever_held = false;

  // Both conditions count: `killed` ends connections while the relay is down, and the generation
  // still ends one that looks only after `revive` has cleared the flag. It locks the mutex itself,
  // so the caller must not hold it.
  bool ended(std::uint64_t born) const {
    const std::scoped_lock lock(mutex);
    return killed || generation != born;
  }
};

namespace {

std::string key_text(std::string_view bytes) { return qlm_base::base64url_encode(bytes); }

// "/v1/ROOM/laptop" into its room and role.
std::optional<std::pair<std::string, std::string>> route_of(std::string_view target) {
  // "/v1/abc/phone?x=1" gives "abc" and "phone". All that follows the room's slash is the role, so
  // "phone/x" matches neither role and is turned away later.
  target = target.substr(0, target.find('?'));
  if (!target.starts_with("/v1/")) return std::nullopt;
  target.remove_prefix(4);
  const auto slash = target.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(target.substr(0, slash)), std::string(target.substr(slash + 1))};
}

// Reads in slices of 10 ms, so a stopping peer is noticed long before the deadline. Messages other
// than text are dropped, and an empty answer stands for a timeout, a stop, a close or a failed
// read alike.
std::optional<std::string> read_text(WebSocketPeer& peer, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline && !peer.stopping()) {
    auto read = peer.read(10ms);
    if (auto* text = std::get_if<TextMessage>(&read)) return text->text;
    if (std::holds_alternative<Closed>(read) || std::holds_alternative<ReadFailed>(read)) return std::nullopt;
  }
  return std::nullopt;
}

void serve_laptop(TestRelay::State& state, WebSocketPeer& peer, const std::string& room, std::uint64_t born) {
  const auto hello = read_text(peer, 10s);
  if (!hello) return;
  TestRelay::Laptops behaviour;
  {
    const std::scoped_lock lock(state.mutex);
    // Recorded before any check, so a test also sees a hello that is then refused. The behaviour
    // is copied under the same lock and holds for this whole handshake.
    state.texts.push_back(*hello);
    behaviour = state.behaviour;
  }
  const auto parsed = qlm_base::parse_json(*hello);
  const auto key = parsed ? qlm_base::base64url_decode(qlm_base::member(*parsed, "key").get<std::string>())
                          : std::nullopt;
  // The copy below writes as many bytes as were decoded, so the length has to be settled first.
  if (!key || key->size() != 32) return peer.close(4003, "bad hello");
  qlm_net::remote::relay::Key computer{};
  std::copy(key->begin(), key->end(), reinterpret_cast<char*>(computer.data()));
  // The room follows from the key, so a computer can ask only for the room of the key it names.
  // That it holds the key is shown by the proof.
  if (qlm_net::remote::relay::room(computer) != room) return peer.close(4003, "not this room");

  if (behaviour == TestRelay::Laptops::close_4001) return peer.close(4001, "go away");
  if (behaviour == TestRelay::Laptops::no_challenge) {
    // Keeps reading while it says nothing, so that a close or a kill is still noticed.
    while (!peer.stopping() && !state.ended(born)) {
      auto read = peer.read(10ms);
      if (std::holds_alternative<Closed>(read) || std::holds_alternative<ReadFailed>(read)) return;
    }
    return;
  }
  // The nonce is fixed, so this fresh key pair is what makes each challenge differ.
  const auto mine = qlm_net::remote::noise::KeyPair::generate();
  const std::string nonce = "a nonce of the relay's";
  std::string e(reinterpret_cast<const char*>(mine.public_key.data()), 32);
  // Cut before encoding: the text is still good base64url and only the decoded length is wrong.
  if (behaviour == TestRelay::Laptops::bad_key) e.resize(31);
  peer.send_text(fmt::format(R"({{"t":"challenge","e":"{}","n":"{}"}})", key_text(e), key_text(nonce)));
  if (behaviour == TestRelay::Laptops::bad_key) {
    (void)read_text(peer, 10s);
    return;
  }
  const auto answer = read_text(peer, 10s);
  if (!answer) return;
  const auto proof = qlm_base::parse_json(*answer);
  const auto expected = qlm_net::remote::relay::proof(mine.secret, computer, nonce, room);
  if (!proof || !expected ||
      qlm_base::member(*proof, "mac") !=
          key_text(std::string_view(reinterpret_cast<const char*>(expected->data()), 32))) {
    return peer.close(4003, "bad proof");
  }

  // The queue is complete before it is published, since a phone may use it as soon as the lock is
  // released.
  auto queue = std::make_shared<Queue>();
  queue->peer = &peer;
  {
    const std::scoped_lock lock(state.mutex);
    state.texts.push_back(*answer);
    state.laptops[room] = queue;
    state.ever_held = true;
  }
  state.changed.notify_all();
  while (!peer.stopping() && !state.ended(born)) {
    // Returns after 100 ms at the latest, so each turn notices a kill and sends what others have
    // queued, even when the computer is silent.
    auto read = peer.read(poll);
    if (std::holds_alternative<Closed>(read) || std::holds_alternative<ReadFailed>(read)) break;
    if (auto* text = std::get_if<TextMessage>(&read)) {
      const std::scoped_lock lock(state.mutex);
      state.texts.push_back(text->text);
      const auto message = qlm_base::parse_json(text->text);
      if (!message) continue;
      const auto kind = qlm_base::member(*message, "t");
      const auto ch = qlm_base::as_u64(qlm_base::member(*message, "ch"));
      // Pongs join this connection's own queue and so go out behind what already waits there. A
      // ping with a stream number gets the same number back.
      if (kind == "ping" && !ch) {
        queue->items.emplace_back(false, R"({"t":"pong"})");
      } else if (kind == "ping") {
        queue->items.emplace_back(false, fmt::format(R"({{"t":"pong","ch":{}}})", *ch));
      } else if (kind == "close" && ch) {
        // A stream that has already ended is not found and its close is ignored. Without a usable
        // code the phone is closed with 1000.
        if (auto found = state.phones.find({room, static_cast<std::uint32_t>(*ch)}); found != state.phones.end()) {
          found->second->close.emplace(static_cast<std::uint16_t>(qlm_base::as_u64(qlm_base::member(*message, "code")).value_or(1000)),
                                       qlm_base::member(*message, "reason").get<std::string>());
          found->second->wake();
        }
      }
    } else if (auto* binary = std::get_if<BinaryMessage>(&read)) {
      if (binary->bytes.size() < 4) continue;
      std::uint32_t ch = 0;
      // The stream number leads the message, highest byte first: 0, 0, 1, 2 gives 258. The phone
      // receives only what follows.
      for (int i = 0; i < 4; ++i) ch = (ch << 8) | static_cast<std::uint8_t>(binary->bytes[i]);
      const std::scoped_lock lock(state.mutex);
      if (auto found = state.phones.find({room, ch}); found != state.phones.end()) {
        found->second->items.emplace_back(true, binary->bytes.substr(4));
        found->second->wake();
      }
    }
    std::deque<std::pair<bool, std::string>> out;
    {
      const std::scoped_lock lock(state.mutex);
      // Swapped out so that sending happens without the lock, and a slow socket does not hold up
      // the other connections.
      out.swap(queue->items);
    }
    for (auto& [binary, bytes] : out) {
      if (!(binary ? peer.send_binary(bytes) : peer.send_text(bytes))) break;
    }
  }
  const std::scoped_lock lock(state.mutex);
  queue->peer = nullptr;
  // Another computer may have taken the room over since; only an entry that is still this
  // connection's own is erased.
  if (auto found = state.laptops.find(room); found != state.laptops.end() && found->second == queue) {
    state.laptops.erase(found);
  }
  for (auto& [where, phone] : state.phones) {
    if (where.first != room) continue;
    // The phone's own handler sees the flag and closes its socket.
    phone->gone = true;
    phone->wake();
  }
}

void serve_phone(TestRelay::State& state, WebSocketPeer& peer, const std::string& room, std::uint64_t born) {
  auto queue = std::make_shared<Queue>();
  queue->peer = &peer;
  std::shared_ptr<Queue> laptop;
  std::uint32_t ch = 0;
  {
    // Looking up the computer, registering the phone and queueing "open" share one lock, so the
    // computer cannot leave in between and learns of the stream before its first bytes.
    const std::scoped_lock lock(state.mutex);
    if (auto found = state.laptops.find(room); found != state.laptops.end()) laptop = found->second;
    if (laptop) {
      ch = state.next_stream++;
      state.phones[{room, ch}] = queue;
      laptop->items.emplace_back(false, fmt::format(R"({{"t":"open","ch":{}}})", ch));
      laptop->wake();
    }
  }
  if (!laptop) return peer.close(4404, "no such computer");
  std::string prefix(4, '\0');
  // The reverse of the computer's side: shifts of 24, 16, 8 and 0 turn 258 into 0, 0, 1, 2.
  for (int i = 0; i < 4; ++i) prefix[i] = static_cast<char>((ch >> (24 - 8 * i)) & 0xFF);
  // These outlive the loop because the clean-up asks which side ended the stream.
  std::optional<std::pair<std::uint16_t, std::string>> close;
  bool gone = false;
  while (!peer.stopping() && !state.ended(born)) {
    auto read = peer.read(poll);
    if (std::holds_alternative<Closed>(read) || std::holds_alternative<ReadFailed>(read)) break;
    std::deque<std::pair<bool, std::string>> out;
    {
      const std::scoped_lock lock(state.mutex);
      if (auto* binary = std::get_if<BinaryMessage>(&read)) {
        // The shared_ptr keeps the queue valid even if the computer has just left. Text from a
        // phone is not passed on.
        laptop->items.emplace_back(true, prefix + binary->bytes);
        laptop->wake();
      }
      out.swap(queue->items);
      close = queue->close;
      gone = queue->gone;
    }
    // What was queued before a close still goes out ahead of it.
    for (auto& [binary, bytes] : out) (void)peer.send_binary(bytes);
    if (close) {
      peer.close(close->first, close->second);
      break;
    }
    if (gone) {
      peer.close(1001, "the computer left");
      break;
    }
  }
  const std::scoped_lock lock(state.mutex);
  queue->peer = nullptr;
  state.phones.erase({room, ch});
  // The computer hears "closed" only when the stream ended from this side; otherwise it closed the
  // stream itself or is gone.
  if (!close && !gone) {
    laptop->items.emplace_back(false, fmt::format(R"({{"t":"closed","ch":{}}})", ch));
    laptop->wake();
  }
}

}  // namespace

TestRelay::TestRelay(bool tls)
    : state_(std::make_shared<State>()), server_(qlm_test::net::WebSocketServerOptions{.tls = tls}) {
  serve_all();
}

TestRelay::~TestRelay() { kill(); }

void TestRelay::serve_all() {
  // The route keeps its own share of the state.
  server_.route("*", WebSocketRoute{.serve = [state = state_](WebSocketPeer& peer) {
                  const auto where = route_of(peer.request().target);
                  std::uint64_t born = 0;
                  {
                    // The flag and the generation are read together, so a kill either turns this
                    // connection away or makes it outdated.
                    const std::scoped_lock lock(state->mutex);
                    if (state->killed) return;
                    born = state->generation;
                  }
                  if (!where) return peer.close(4404, "no such route");
                  if (where->second == "laptop") return serve_laptop(*state, peer, where->first, born);
                  if (where->second == "phone") return serve_phone(*state, peer, where->first, born);
                  peer.close(4404, "no such route");
                }});
}

std::string TestRelay::base() const {
  auto url = server_.url("", "127.0.0.1");
  if (url.starts_with("wss://")) url = "wss://localhost" + url.substr(url.rfind(':'));
  return url;
}

std::string TestRelay::phone_url(const qlm_net::remote::relay::Key& computer) const {
  return fmt::format("{}/v1/{}/phone", base(), qlm_net::remote::relay::room(computer));
}

const qlm_test::net::TestAuthority& TestRelay::authority() const { return server_.authority(); }

void TestRelay::set_laptops(Laptops behaviour) {
  {
    const std::scoped_lock lock(state_->mutex);
    state_->behaviour = behaviour;
  }
  // Installing the route again also lifts an earlier `refuse`.
  serve_all();
}

void TestRelay::refuse(int status) { server_.route("*", WebSocketRoute{.refuse = status}); }

// Only marks the state. The handlers notice at their next turn, so `phones` and `rooms_held` may
// take a moment to reach zero.
void TestRelay::kill() {
  const std::scoped_lock lock(state_->mutex);
  state_->killed = true;
  ++state_->generation;
}

void TestRelay::revive() {
  const std::scoped_lock lock(state_->mutex);
  // The generation stays as it is, so connections from before the kill still end.
  state_->killed = false;
}

std::size_t TestRelay::rooms_held() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->laptops.size();
}

std::size_t TestRelay::phones() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->phones.size();
}

std::vector<std::string> TestRelay::laptop_texts() const {
  const std::scoped_lock lock(state_->mutex);
  return state_->texts;
}

bool TestRelay::wait_for_room(std::chrono::milliseconds wait) const {
  std::unique_lock lock(state_->mutex);
  // Answers at once if a room was held earlier, and false when the time runs out.
  return state_->changed.wait_for(lock, wait, [&] { return state_->ever_held; });
}

}  // namespace qlm_test
