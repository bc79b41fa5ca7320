#include "core/qlm-net/remote/server/remote_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/events/remote_events.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm_net::remote {
namespace {

using namespace std::chrono_literals;
using qlm_test::PhoneClosed;
using qlm_test::PhoneFrame;
using qlm_test::TestPhone;

pb::Request list_songs() {
  pb::Request request;
  request.set_seq(4);
  request.mutable_list_songs();
  return request;
}

struct RemoteServerTest : testing::Test {
  qlm_test::TempDir folder;
  std::shared_ptr<store::RemoteStore> phones =
      std::make_shared<store::RemoteStore>(folder.path(), std::vector<store::PairedPhone>{});
  std::shared_ptr<RemoteEvents> events = std::make_shared<RemoteEvents>();
  std::atomic<int> calls_run = 0;
  std::atomic<bool> slow = false;
  // While set, every call waits until it is cleared: calls pile up however slowly the test runs.
  std::atomic<bool> held = false;
  std::chrono::milliseconds call_limit = 400ms;
  std::chrono::milliseconds keep_alive = 500ms;
  std::chrono::milliseconds idle = 3000ms;
  // What the server is told of this computer's local network.
  std::atomic<bool> lan = true;
  std::unique_ptr<RemoteServer> server;

  void SetUp() override {
    RemoteServerConfig config{.name = "Hall"};
    config.address = "127.0.0.1";
    config.idle = idle;
    config.keep_alive = keep_alive;
    config.call_limit = call_limit;
    config.lan_probe = [this] { return lan.load(); };
    const auto pair = noise::KeyPair::generate();
    auto started = RemoteServer::start(
        config, {.secret = pair.secret, .public_key = pair.public_key}, phones, events,
        [this](const pb::Request& request) -> std::optional<pb::Response> {
          ++calls_run;
          if (slow) std::this_thread::sleep_for(1s);
          if (held) (void)qlm_test::wait_for([this] { return !held.load(); });
          pb::Response response;
          response.set_seq(request.seq());
          response.mutable_list_songs();
          return response;
        },
        [](std::string_view) {});
    ASSERT_TRUE(started) << started.error().sentence;
    server = std::move(*started);
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(server->port()); }

  // Pairs the phone from an offer's link, as a phone that scanned the QR code would.
  void pair(TestPhone& phone) {
    const auto link = qlm_test::parse_pairing_link(server->pairing_offer(0x7f000001).qr);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->host, host());
    EXPECT_EQ(phone.hello(link->host, link->key, link->code), R"({"ok":true,"machine":"Hall"})");
  }

  qlm_base::Json state_of(TestPhone& phone) {
    const auto frame = phone.next_of_kind(5);
    if (!frame) return {};
    return *qlm_base::parse_json(frame->body);
  }
};

TEST_F(RemoteServerTest, APhonePairsFromTheLinkCallsAndHearsEvents) {
  TestPhone phone("Anna's phone");
  pair(phone);
  // The first transport frame lets the session in; then it hears the state and its answer.
  phone.send_call(list_songs(), 7);
  EXPECT_EQ(state_of(phone)["you"], "driver");
  const auto answer = phone.next_of_kind(2);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body.substr(0, 4), std::string("\0\0\0\x07", 4));
  ASSERT_TRUE(phones->find(phone.key().public_key));

  events->publish("event bytes", false);
  const auto event = phone.next_of_kind(4);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->body, "event bytes");

  // Back again later, on its key alone; the older session is replaced.
  TestPhone again("Anna's phone", phone.key());
  EXPECT_EQ(again.hello(host(), server->key().public_key), R"({"ok":true,"machine":"Hall"})");
  ASSERT_TRUE(again.call(list_songs(), 1));
  const auto replaced = phone.closed();
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->code, 1000);
  EXPECT_EQ(replaced->reason, "replaced");
}

TEST_F(RemoteServerTest, ARequestThatIsNotAnOpeningHandshakeIsToldWhichCheckItFailed) {
  const std::string upgrade = "Upgrade: websocket\r\n";
  const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
  const std::string version = "Sec-WebSocket-Version: 13\r\n";
  const std::string connection = "Connection: keep-alive, Upgrade\r\n";
  const struct {
    std::string request;
    std::string status;
    std::string body;
  } cases[] = {
      {"POST /remote/v1 HTTP/1.1\r\nContent-Length: 0\r\n" + connection + upgrade + key + version, "405",
       "Request method must be `GET`"},
      {"GET /remote/v1 HTTP/1.1\r\n", "400", "Connection header did not include 'upgrade'"},
      {"GET /remote/v1 HTTP/1.1\r\nConnection: keep-alive\r\n" + upgrade + key + version, "400",
       "Connection header did not include 'upgrade'"},
      {"GET /remote/v1 HTTP/1.1\r\n" + connection + "Upgrade: h2c\r\n" + key + version, "400",
       "`Upgrade` header did not include 'websocket'"},
      {"GET /remote/v1 HTTP/1.1\r\n" + connection + upgrade + version, "400", "`Sec-WebSocket-Key` header missing"},
      {"GET /remote/v1 HTTP/1.1\r\n" + connection + upgrade + key + "Sec-WebSocket-Version: 8\r\n", "400",
       "`Sec-WebSocket-Version` header did not include '13'"},
      {"GET /remote/v1 HTTP/1.0\r\n" + connection + upgrade + key + version, "426",
       "WebSocket request couldn't be upgraded since no upgrade state was present"},
  };
  for (const auto& c : cases) {
    qlm_test::RawSocket socket(server->port());
    ASSERT_TRUE(socket.send(c.request + "Host: 127.0.0.1\r\n\r\n"));
    const std::string answer = socket.receive_until(c.body, 5s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status + " ")) << c.request << "\n" << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + c.body)) << c.request << "\n" << answer;
  }
}

TEST_F(RemoteServerTest, HostileFirstMessagesGetTheirClose) {
  const auto closed_after = [&](auto misbehave) {
    TestPhone phone;
    EXPECT_TRUE(phone.connect(host()));
    misbehave(phone);
    return phone.closed();
  };
  const auto stranger = noise::KeyPair::generate();
  const std::pair<std::function<void(TestPhone&)>, PhoneClosed> cases[] = {
      {[](TestPhone& p) { p.send_text("hello"); }, {4400, "bad frame"}},
      {[](TestPhone& p) { p.send_raw(std::string(200, 'x')); }, {4400, "bad frame"}},
      {[&](TestPhone& p) { p.send_raw(p.first_message(stranger.public_key, std::nullopt)); },
       {4400, "bad frame"}},
      {[](TestPhone&) {}, {1000, "timeout"}},
  };
  for (const auto& [misbehave, expected] : cases) {
    const auto close = closed_after(misbehave);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->code, expected.code);
    EXPECT_EQ(close->reason, expected.reason);
  }

  TestPhone unpaired;
  EXPECT_EQ(
      unpaired.hello(host(), server->key().public_key),
      R"({"ok":false,"reason":"This phone isn't paired with this computer. Scan the code on the computer to pair it."})");
  const auto refused = unpaired.closed();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->code, 4401);
  EXPECT_EQ(refused->reason, "refused");
}

TEST_F(RemoteServerTest, AReplayedFirstMessageNeitherJoinsNorReplacesTheRealPhone) {
  TestPhone phone;
  pair(phone);
  TestPhone back("Test phone", phone.key());
  const std::string first = back.first_message(server->key().public_key, std::nullopt);
  // The real phone is in; a copy of a first message arrives on another connection.
  ASSERT_TRUE(phone.call(list_songs(), 1));
  TestPhone copy;
  ASSERT_TRUE(copy.connect(host()));
  copy.send_raw(first);
  ASSERT_TRUE(qlm_test::wait_for([&] { return server->sessions() == 2; }));
  // The copy is answered, but only the phone's own keys could speak the session it opens, so the
  // real phone is never replaced; the copy is closed at the silence limit.
  ASSERT_TRUE(phone.call(list_songs(), 2));
  EXPECT_EQ(server->hub().connected().size(), 1u);
  const auto closed = copy.closed();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, 1000);
  EXPECT_EQ(closed->reason, "timeout");
}

TEST_F(RemoteServerTest, CallsAreJudgedAndAnsweredWithinTheirLimit) {
  TestPhone driver("A"), watcher("B");
  pair(driver);
  ASSERT_TRUE(driver.call(list_songs(), 1));
  pair(watcher);
  pb::Request next;
  next.mutable_next();
  watcher.send_call(next, 9);
  const auto refusal = watcher.next_of_kind(3);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->body.substr(4), drive_first_reason);

  pb::Request empty;
  const auto cannot = (driver.send_call(empty, 3), driver.next_of_kind(3));
  ASSERT_TRUE(cannot);
  EXPECT_EQ(cannot->body.substr(4), cannot_reason);

  slow = true;
  const auto late = driver.call(list_songs(), 5);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status(), pb::Response::QLM_ERR_INTERNAL);
  EXPECT_EQ(late->error().message(), call_too_long);
  EXPECT_EQ(late->seq(), 4u);
}

// A flood whose calls are held for as long as it takes to send them: with the usual limit a call
// that has waited too long is answered and frees its place, and on a busy machine the flood might
// never fill the queue.
struct RemoteServerFloodTest : RemoteServerTest {
  RemoteServerFloodTest() { call_limit = 60s; }
};

TEST_F(RemoteServerFloodTest, FloodsAndOversizeMessagesCostTheSenderOnly) {
  TestPhone phone;
  pair(phone);
  ASSERT_TRUE(phone.call(list_songs(), 1));
  // One call runs and 64 wait; the rest are refused, and the session stays open.
  held = true;
  for (std::uint32_t id = 100; id < 170; ++id) phone.send_call(list_songs(), id);
  const auto refused = phone.next_of_kind(3);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->body.substr(4), too_many_calls);
  held = false;

  TestPhone big;
  ASSERT_TRUE(big.connect(host()));
  big.send_raw(std::string(70'000, 'x'));
  const auto ended = big.closed();
  ASSERT_TRUE(ended);
  // The door says 1009 as it drops the link, and the sender still writing may hear that or only the
  // reset that follows; either way the link is over.
  EXPECT_TRUE(ended->code == 1009 || ended->code == 0) << ended->code << " " << ended->reason;

  // The flooding phone's session still answers once its waiting calls have run.
  ASSERT_TRUE(qlm_test::wait_for([&] { return calls_run >= 1 + 64; }));
  const auto answered = phone.call(list_songs(), 200);
  ASSERT_TRUE(answered);
  EXPECT_TRUE(answered->has_list_songs());
}

// The door's own thread, by its name: its voluntary switches are the times it went to sleep, so
// each one ends in a wake-up.
std::optional<long> door_thread_sleeps() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name != "qlm-net-remote") continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(line.find(':') + 1));
    }
  }
  return std::nullopt;
}

// Short beats, and a silence limit the idle window below stays well inside.
struct RemoteServerBeatTest : RemoteServerTest {
  RemoteServerBeatTest() {
    keep_alive = 100ms;
    idle = 30s;
  }
};

TEST_F(RemoteServerBeatTest, IdlePhonesArePingedEveryIntervalOnOneWakeOfTheDoorForAll) {
  // Five phones joined at different points of the interval, so that tickers of their own would
  // fall apart; they read nothing while idle, so the door has nothing to wake for but its pings.
  constexpr int phone_count = 5;
  std::vector<std::unique_ptr<TestPhone>> room;
  for (int i = 0; i < phone_count; ++i) {
    room.push_back(std::make_unique<TestPhone>("Phone " + std::to_string(i)));
    pair(*room.back());
    ASSERT_TRUE(room.back()->call(list_songs(), 1));
    std::this_thread::sleep_for(keep_alive / phone_count);
  }
  // Everything sent so far (the room's states as each phone came in, and pings), up to a quiet read.
  const auto drain = [](TestPhone& phone) {
    while (!std::holds_alternative<qlm_test::PhoneSilence>(phone.next(200ms))) {
    }
  };
  using Clock = std::chrono::steady_clock;
  std::vector<int> before;
  std::vector<Clock::time_point> read_at;
  for (auto& phone : room) {
    drain(*phone);
    before.push_back(phone->pings());
    read_at.push_back(Clock::now());
  }
  const auto sleeps_before = door_thread_sleeps();
  ASSERT_TRUE(sleeps_before);
  const auto from = Clock::now();
  std::this_thread::sleep_for(2s);
  const auto sleeps_after = door_thread_sleeps();
  const double beats = (Clock::now() - from) / std::chrono::duration<double>(keep_alive);
  ASSERT_TRUE(sleeps_after);
  // One wake a beat for the room, and a few to spare; a ticker for each phone wakes up to five
  // times as often, and twice as often even where some of them happen to fall together.
  EXPECT_LE(*sleeps_after - *sleeps_before, beats + 4) << "over " << beats << " beats";
  // Each phone's pings between the ends of its two reads, one for every beat in between.
  for (int i = 0; i < phone_count; ++i) {
    drain(*room[i]);
    const double its_beats = (Clock::now() - read_at[i]) / std::chrono::duration<double>(keep_alive);
    const int pinged = room[i]->pings() - before[i];
    EXPECT_GE(pinged, 0.7 * its_beats) << "phone " << i << " over " << its_beats << " beats";
    EXPECT_LE(pinged, its_beats + 2) << "phone " << i << " over " << its_beats << " beats";
  }
}

// A phone that stops answering pings is let go once the silence limit has passed, at the first beat
// after it; one that answers stays. The limit also bounds the time from a connection to its first
// call, which a loaded machine can stretch past half a second, so it is two seconds here.
struct RemoteServerSilenceTest : RemoteServerTest {
  RemoteServerSilenceTest() {
    keep_alive = 100ms;
    idle = 2s;
  }
};

TEST_F(RemoteServerSilenceTest, APhoneThatAnswersNoPingIsLetGoAtTheBeatAfterTheSilenceLimit) {
  TestPhone quiet("Quiet"), answering("Answering");
  pair(answering);
  ASSERT_TRUE(answering.call(list_songs(), 1));
  pair(quiet);
  ASSERT_TRUE(quiet.call(list_songs(), 1));
  const auto joined = std::chrono::steady_clock::now();
  // The quiet phone reads nothing, so it sends no pong; the other reads, and answers each ping.
  ASSERT_TRUE(qlm_test::wait_for([&] {
    answering.keep_up();
    return server->hub().connected().size() == 1;
  }));
  const auto took = std::chrono::steady_clock::now() - joined;
  // From the last pong it sent, which came before the answer the test waited for.
  EXPECT_GE(took, idle - 50ms);
  EXPECT_LT(took, idle + keep_alive + 1s);  // the beat after the limit, and a busy machine's delay
  const auto closed = quiet.closed();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, 1000);
  EXPECT_EQ(closed->reason, "timeout");
  EXPECT_EQ(server->hub().connected().front().view.name, "Answering");
}

TEST_F(RemoteServerTest, SilentConnectionsAtTheCapMakeRoomForAPairedPhone) {
  TestPhone phone;
  pair(phone);
  ASSERT_TRUE(phone.call(list_songs(), 1));
  std::vector<std::unique_ptr<TestPhone>> silent;
  for (int i = 0; i < 100; ++i) {
    silent.push_back(std::make_unique<TestPhone>());
    ASSERT_TRUE(silent.back()->connect(host()));
  }
  TestPhone back("Test phone", phone.key());
  EXPECT_EQ(back.hello(host(), server->key().public_key), R"({"ok":true,"machine":"Hall"})");
  EXPECT_TRUE(back.call(list_songs(), 2));
  EXPECT_LE(server->sessions(), 65u);
}

TEST_F(RemoteServerTest, AClosedPhoneThatNeverAnswersTheCloseIsLetGoAfterHalfASecond) {
  TestPhone phone;
  ASSERT_TRUE(phone.connect(host()));
  ASSERT_TRUE(qlm_test::wait_for([&] { return server->sessions() == 1; }, 5s));
  // Text is closed with 4400; this phone reads nothing, so the close is never answered.
  const auto start = std::chrono::steady_clock::now();
  phone.send_text("hello");
  ASSERT_TRUE(qlm_test::wait_for([&] { return server->sessions() == 0; }, 5s));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 450ms);
  EXPECT_LT(took, 1500ms);
}

TEST_F(RemoteServerTest, StoppingClosesEveryPhoneWithItsReason) {
  TestPhone phone;
  pair(phone);
  ASSERT_TRUE(phone.call(list_songs(), 1));
  std::thread stopper([&] { server.reset(); });
  const auto closed = phone.closed();
  stopper.join();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, 1001);
  EXPECT_EQ(closed->reason, "the computer stopped the remote");
}

std::string ways_of(RemoteServer& server) {
  std::string out;
  for (const Way& way : server.ways_in()) {
    if (!out.empty()) out += ", ";
    out += std::string(layer_name(way.layer)) + " " +
           (way.state == LayerState::ready        ? "ready"
            : way.state == LayerState::no_network ? "no network"
            : way.state == LayerState::on         ? "on"
                                                  : "other");
  }
  return out;
}

TEST_F(RemoteServerTest, TheWaysInFollowTheNetworkTheShellsBluetoothAndThePhonesOnThem) {
  EXPECT_EQ(ways_of(*server), "SameNetwork ready");
  lan = false;
  EXPECT_EQ(ways_of(*server), "SameNetwork no network");
  server->set_ble_offered(true);
  EXPECT_EQ(ways_of(*server), "SameNetwork no network, Bluetooth ready");

  // A phone that came in on the door is on the same network, whatever the interfaces say.
  {
    TestPhone phone;
    pair(phone);
    ASSERT_TRUE(phone.call(list_songs(), 1));
    EXPECT_EQ(ways_of(*server), "SameNetwork on, Bluetooth ready");
  }
  EXPECT_TRUE(qlm_test::wait_for([&] { return server->hub().connected().empty(); }));
  EXPECT_EQ(ways_of(*server), "SameNetwork no network, Bluetooth ready");
  server->set_ble_offered(false);
  lan = true;
  EXPECT_EQ(ways_of(*server), "SameNetwork ready");
}

}  // namespace
}  // namespace qlm_net::remote
