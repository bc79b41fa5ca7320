// The relay keeper against a scripted relay on loopback: what it writes, what it takes, and when it
// lets the room go.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/remote/relay/relay.h"
#include "core/qlm-net/remote/server/remote_server.h"
#include "tests/support/net/websocket_test_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_net::remote::relay {
namespace {

using namespace std::chrono_literals;
using namespace qlm_net::server;
using qlm_test::net::WebSocketPeer;

// The server's threads add lines while the test polls for them, hence the mutex.
struct Lines {
  std::mutex mutex;
  std::vector<std::string> lines;
  bool has(std::string_view line) {
    const std::scoped_lock lock(mutex);
    return std::ranges::find(lines, line) != lines.end();
  }
};

// A computer whose keeper holds its room at the scripted relay; the script runs after the proof.
struct Held {
  qlm_test::TempDir folder;
  qlm_test::net::WebSocketTestServer relay;
  Lines log;
  // Declared last and so destroyed first, while the log, the relay and the folder it uses still
  // exist.
  std::unique_ptr<RemoteServer> server;

  explicit Held(std::function<void(WebSocketPeer&)> script) {
    // Runs anew for every connection, so a keeper that reconnects goes through the handshake and
    // the script again.
    relay.route("*", {.serve = [script = std::move(script)](WebSocketPeer& peer) {
                        auto hello = peer.read(5s);
                        const auto* text = std::get_if<TextMessage>(&hello);
                        if (text == nullptr) return;
                        const auto parsed = qlm_base::parse_json(text->text);
                        const auto key = qlm_base::base64url_decode(qlm_base::member(*parsed, "key").get<std::string>());
                        Key computer{};
                        std::copy(key->begin(), key->end(), reinterpret_cast<char*>(computer.data()));
                        const auto mine = noise::KeyPair::generate();
                        const std::string e(reinterpret_cast<const char*>(mine.public_key.data()), 32);
                        // The doubled braces are fmt's escapes for single ones. The nonce is
                        // empty, which read_challenge accepts.
                        peer.send_text(fmt::format(R"({{"t":"challenge","e":"{}","n":""}})", qlm_base::base64url_encode(e)));
                        auto answer = peer.read(5s);
                        const auto* proof_text = std::get_if<TextMessage>(&answer);
                        // The relay's side of the proof: its own secret with the computer's public
                        // key must give the same MAC that the keeper made from the opposite
                        // halves.
                        const auto expected = proof(mine.secret, computer, "", room(computer));
                        if (proof_text == nullptr ||
                            qlm_base::member(*qlm_base::parse_json(proof_text->text), "mac") !=
                                qlm_base::base64url_encode(std::string_view(
                                    reinterpret_cast<const char*>(expected->data()), 32))) {
                          return peer.close(4003, "bad proof");
                        }
                        script(peer);
                      }});
    RemoteServerConfig config{.name = "Hall"};
    config.address = "127.0.0.1";
    // Short times keep the tests quick: about seven ping intervals fit into the silence limit. The
    // back-off keeps its default start of one second.
    config.relay = Settings{.base = relay.url(""), .ping_interval = 200ms, .silence = 1500ms, .attempt = 2s};
    const auto pair = noise::KeyPair::generate();
    auto started = RemoteServer::start(
        config, {.secret = pair.secret, .public_key = pair.public_key},
        std::make_shared<store::RemoteStore>(folder.path(), std::vector<store::PairedPhone>{}),
        std::make_shared<RemoteEvents>(), [](const pb::Request&) { return std::optional<pb::Response>(); },
        [this](std::string_view line) {
          const std::scoped_lock lock(log.mutex);
          log.lines.emplace_back(line);
        });
    EXPECT_TRUE(started);
    if (started) server = std::move(*started);
  }
};

// Reads for a while, giving what came.
std::vector<ReadResult> read_for(WebSocketPeer& peer, std::chrono::milliseconds span) {
  std::vector<ReadResult> heard;
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    // Short reads keep the overshoot past the span to about 20 ms. Timeouts are left out of the
    // result, while a close or a failure is recorded and ends it.
    auto read = peer.read(20ms);
    if (std::holds_alternative<TimedOut>(read)) continue;
    const bool ended = std::holds_alternative<Closed>(read) || std::holds_alternative<ReadFailed>(read);
    heard.push_back(std::move(read));
    if (ended) break;
  }
  return heard;
}

// Counts WebSocket pings only; the keeper's text pings arrive as TextMessage.
std::size_t count_pings(const std::vector<ReadResult>& heard) {
  return std::ranges::count_if(heard, [](const auto& read) { return std::holds_alternative<Ping>(read); });
}

// The script listens in stages: before any pong, after a spaced one, and after the exact one. Only
// the exact one may stop the WebSocket pings.
TEST(RelayKeeper, PingsBesideItsTextPingsOnlyUntilTheExactPongAndFramesEachStreamsClose) {
  std::mutex mutex;
  std::vector<ReadResult> before, after;
  std::vector<std::string> texts;
  Held held([&](WebSocketPeer& peer) {
    auto first = read_for(peer, 700ms);
    peer.send_text(R"({"t": "pong"})");  // spaced: not the pong
    auto spaced = read_for(peer, 500ms);
    // The 100 ms read that follows discards pings sent before the keeper saw the pong, so that
    // they are not counted in the later stage.
    peer.send_text(R"({"t":"pong"})");
    (void)read_for(peer, 100ms);
    auto later = read_for(peer, 700ms);
    // A stream whose first message is no handshake is closed by its session.
    peer.send_text(R"({"t":"open","ch":7})");
    // The length is given because the leading zero bytes would otherwise end the string at once.
    // The four bytes name stream 7.
    peer.send_binary(std::string("\0\0\0\x07", 4) + "not a handshake");
    peer.send_binary(std::string("\0\0", 2));  // too short to name a stream
    auto closing = read_for(peer, 1000ms);
    // The results are stored before the close below, and the test reads them only after the keeper
    // has logged the drop that follows it.
    const std::scoped_lock lock(mutex);
    before = std::move(first);
    before.insert(before.end(), std::make_move_iterator(spaced.begin()), std::make_move_iterator(spaced.end()));
    after = std::move(later);
    for (const auto& read : closing) {
      if (const auto* text = std::get_if<TextMessage>(&read)) texts.push_back(text->text);
    }
    peer.close(0, "");
  });
  ASSERT_TRUE(qlm_test::wait_for([&] { return held.log.has("relay link dropped"); }, 10s));
  EXPECT_TRUE(held.log.has("relay room held"));
  const std::scoped_lock lock(mutex);
  // About 1200 ms of listening at one ping every 200 ms gives five or six; asking for four leaves
  // room for a slow machine.
  EXPECT_GE(count_pings(before), 4u);
  EXPECT_EQ(count_pings(after), 0u);
  // The session chose this code and reason; they passed through Outgoing, and the keeper added the
  // stream number.
  EXPECT_THAT(texts, testing::Contains(R"({"ch":7,"code":4400,"reason":"bad frame","t":"close"})"));
  EXPECT_THAT(texts, testing::Contains(R"({"t":"ping"})"));
}

TEST(RelayKeeper, AtTheStreamCapTheOldestStreamStillInItsHandshakeMakesRoom) {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::atomic<bool> done = false;
  Held held([&](WebSocketPeer& peer) {
    // Opens 65 streams, 100 to 164. None sends a handshake, so none is settled, and the 65th
    // pushes out stream 100, the first to arrive.
    for (std::uint32_t ch = 100; ch < 100 + max_streams + 1; ++ch) peer.send_text(fmt::format(R"({{"t":"open","ch":{}}})", ch));
    for (const auto& read : read_for(peer, 1000ms)) {
      if (const auto* text = std::get_if<TextMessage>(&read)) {
        const std::scoped_lock lock(mutex);
        texts.push_back(text->text);
      }
    }
    done = true;
  });
  ASSERT_TRUE(qlm_test::wait_for([&] { return done.load(); }, 10s));
  const std::scoped_lock lock(mutex);
  EXPECT_THAT(texts, testing::Contains(R"({"ch":100,"code":1013,"reason":"busy","t":"close"})"));
  // One newcomer costs one stream, so the second oldest must be left alone.
  EXPECT_THAT(texts, testing::Not(testing::Contains(testing::HasSubstr(R"("ch":101,)"))));
}

// The script goes on reading so that the keeper's pings are answered and the room is held past the
// silence limit until let_go is set.
TEST(RelayKeeper, APairingOfferNamesTheRelayOnlyWhileItsRoomIsHeld) {
  std::atomic<bool> let_go{false};
  Held held([&](WebSocketPeer& peer) {
    while (!let_go && !peer.stopping()) (void)peer.read(20ms);
  });
  ASSERT_TRUE(qlm_test::wait_for([&] { return held.log.has("relay room held"); }, 10s));
  // 0x7f000001 is 127.0.0.1.
  EXPECT_TRUE(held.server->pairing_offer(0x7f000001).qr.ends_with("&relay=1"));
  let_go = true;
  // The keeper comes back for the room, which the relay now lets go at once: between, the offer
  // leaves the relay out.
  EXPECT_TRUE(qlm_test::wait_for([&] { return !held.server->pairing_offer(0x7f000001).qr.contains("relay"); }, 10s));
}

TEST(RelayKeeper, LetsTheRoomGoWhenTheRelayFallsSilentOrSendsMoreThanOneMessageCanHold) {
  const std::pair<std::string_view, std::function<void(WebSocketPeer&)>> scripts[] = {
      {"silent", [](WebSocketPeer& peer) {
         // Reading nothing, the relay answers neither the text pings nor the WebSocket ones.
         const auto start = std::chrono::steady_clock::now();
         while (std::chrono::steady_clock::now() - start < 6s && !peer.stopping()) std::this_thread::sleep_for(20ms);
       }},
      {"oversize", [](WebSocketPeer& peer) {
         // One byte over the limit of 65539 that the keeper sets for its client.
         peer.send_binary(std::string(max_binary + 1, 'x'));
         (void)read_for(peer, 3s);
       }},
  };
  for (const auto& [name, script] : scripts) {
    // Taken before the server starts, so the time measured includes connecting; the silence limit
    // is therefore a sure lower bound, and the upper one leaves slack.
    const auto start = std::chrono::steady_clock::now();
    Held held(script);
    EXPECT_TRUE(qlm_test::wait_for([&] { return held.log.has("relay link dropped"); }, 10s)) << name;
    if (name == "silent") {
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_GE(took, 1500ms);
      EXPECT_LT(took, 4s) << "the room outlived the silence limit";
    }
    // The keeper tells the hub that the room is lost before it logs the drop, and then waits a
    // second before reconnecting, so the state read here is that of a lost room.
    const auto ways = held.server->ways_in();
    const auto internet = std::ranges::find(ways, Layer::internet, &Way::layer);
    ASSERT_NE(internet, ways.end()) << name;
    EXPECT_EQ(internet->state, LayerState::no_internet) << name;
  }
}

}  // namespace
}  // namespace qlm_net::remote::relay
