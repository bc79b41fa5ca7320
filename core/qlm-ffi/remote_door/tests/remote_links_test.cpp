// Phones over the relay and over Bluetooth chunks, through the C interface, with a relay of our own
// on loopback and the shell's Bluetooth door played by the test.
#include <gmock/gmock.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "core/include/quillmere.h"
#include "core/qlm-base/files.h"
#include "core/qlm-ffi/remote_door/remote_control.h"
#include "core/qlm-net/remote/relay/relay.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/relay/test_relay.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using qlm_net::remote::relay::Settings;
using testing::HasSubstr;

// The relay a core made in this test uses, with short waits so that failures show quickly.
class UseRelay {
 public:
  explicit UseRelay(const TestRelay& relay) {
    qlm_ffi::remote_door::use_relay(Settings{.base = relay.base(), .attempt = 1s});
  }
  ~UseRelay() { qlm_ffi::remote_door::use_relay(std::nullopt); }
};

// The shell's Bluetooth door: it records the info and withdraw signals and hands each link's
// chunks to the pipe of the phone on it.
struct BleDoor {
  QlmCore* core = nullptr;
  std::mutex mutex;
  std::vector<std::string> infos;
  std::size_t withdrawals = 0;
  std::map<std::uint64_t, std::shared_ptr<ChunkPipe>> pipes;
  std::vector<std::uint64_t> closed;

  explicit BleDoor(QlmCore* core_in) : core(core_in) {
    EXPECT_EQ(qlm_ble_register(core, &BleDoor::signal, this), QLM_OK);
  }
  ~BleDoor() {
    if (core != nullptr) (void)qlm_ble_register(core, nullptr, nullptr);
  }
  // The core was destroyed: nothing may reach it any more.
  void core_gone() { core = nullptr; }

  static void signal(void* user, std::uint64_t link, QlmBuf bytes) {
    auto& door = *static_cast<BleDoor*>(user);
    std::string data(reinterpret_cast<const char*>(bytes.data), bytes.len);
    std::shared_ptr<ChunkPipe> pipe;
    {
      const std::scoped_lock lock(door.mutex);
      if (link == 0) {
        if (data.empty()) {
          ++door.withdrawals;
        } else {
          door.infos.push_back(data);
        }
        return;
      }
      if (data.empty()) door.closed.push_back(link);
      if (const auto found = door.pipes.find(link); found != door.pipes.end()) pipe = found->second;
    }
    if (pipe) pipe->deliver(data.empty() ? std::nullopt : std::optional(data));
  }

  // A phone subscribed: its link and its pipe.
  std::pair<std::uint64_t, std::shared_ptr<ChunkPipe>> open(std::uint32_t largest_write = 20) {
    std::uint64_t link = 0;
    EXPECT_EQ(qlm_ble_open(core, largest_write, &link), QLM_OK) << qlm_last_error();
    auto pipe = std::make_shared<ChunkPipe>(
        [core = core, link](std::string chunk) {
          return qlm_ble_receive(core, link, reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()) ==
                 QLM_OK;
        },
        largest_write);
    const std::scoped_lock lock(mutex);
    pipes[link] = pipe;
    return {link, pipe};
  }

  std::vector<std::string> info_signals() {
    const std::scoped_lock lock(mutex);
    return infos;
  }
};

std::string loopback_host(const PairingLink& link) { return "127.0.0.1" + link.host.substr(link.host.rfind(':')); }

std::string log_of(const TestCore& core) {
  const auto file = core.root() / "logs/quillmere.log";
  return std::filesystem::exists(file) ? qlm_base::read_file(file) : std::string();
}

std::optional<pb::RemoteWay> way(const pb::RemoteStatus& status, pb::RemoteLayer layer) {
  for (const auto& way : status.ways()) {
    if (way.layer() == layer) return way;
  }
  return std::nullopt;
}

PairingLink turned_on(TestCore& core) {
  const pb::RemoteStatus on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status();
  EXPECT_TRUE(on.on()) << on.problem();
  const auto link = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  EXPECT_TRUE(link);
  return link.value_or(PairingLink{});
}

bool lists_songs(TestPhone& phone, std::uint32_t id) {
  const auto songs = phone.call(pb::envelope(pb::ListSongsRequest{}), id);
  return songs && songs->status() == pb::Response::QLM_OK && songs->has_list_songs();
}

void expect_relay_room(const TestCore& core, bool held) {
  EXPECT_TRUE(wait_for([&] {
    const auto status = core.call<pb::GetRemoteStatusRequest>().status();
    const auto internet = way(status, pb::REMOTE_LAYER_INTERNET);
    return internet && internet->state() == (held ? pb::REMOTE_LAYER_STATE_READY : pb::REMOTE_LAYER_STATE_NO_INTERNET);
  }, 10s)) << "the Internet way never became " << (held ? "ready" : "not ready");
}

TEST(RelayLink, APhoneComesInOnTheInternetAndARestartedRelayIsHeldAgain) {
  const net::PrivateKeyring keyring;
  TestRelay relay;
  const UseRelay use(relay);
  TestCore core;
  const PairingLink link = turned_on(core);
  ASSERT_TRUE(relay.wait_for_room(10s));
  expect_relay_room(core, true);

  // The first message comes through the relay; the code is the one in the link.
  TestPhone phone("Anna's phone");
  ASSERT_TRUE(phone.connect_url(relay.phone_url(link.key)));
  const auto welcome = phone.greet(link.key, link.code);
  ASSERT_TRUE(welcome);
  EXPECT_THAT(*welcome, testing::StartsWith(R"({"ok":true)"));
  ASSERT_TRUE(lists_songs(phone, 1));
  auto status = core.call<pb::GetRemoteStatusRequest>().status();
  ASSERT_EQ(status.connected_size(), 1);
  EXPECT_EQ(status.connected(0).layer(), pb::REMOTE_LAYER_INTERNET);
  // The way it came in by is in use.
  ASSERT_TRUE(way(status, pb::REMOTE_LAYER_INTERNET));
  EXPECT_EQ(way(status, pb::REMOTE_LAYER_INTERNET)->state(), pb::REMOTE_LAYER_STATE_ON);

  // Killed, the relay takes the session with it; back, it has the room again after the back-off.
  relay.kill();
  EXPECT_TRUE(phone.closed(10s));
  EXPECT_TRUE(wait_for([&] { return core.call<pb::GetRemoteStatusRequest>().status().connected_size() == 0; }, 10s));
  expect_relay_room(core, false);
  relay.revive();
  expect_relay_room(core, true);
  TestPhone back("Anna's phone", phone.key());
  ASSERT_TRUE(back.connect_url(relay.phone_url(link.key)));
  EXPECT_THAT(back.greet(link.key).value_or(""), testing::StartsWith(R"({"ok":true)"));
  EXPECT_TRUE(lists_songs(back, 2));

  const std::string log = log_of(core);
  EXPECT_THAT(log, HasSubstr("relay room held"));
  EXPECT_THAT(log, HasSubstr("relay link dropped"));
  // The relay saw the hello, the proof and the pings, and never the phone's calls in the clear.
  for (const auto& text : relay.laptop_texts()) EXPECT_THAT(text, testing::Not(HasSubstr("list_songs")));
}

TEST(RelayLink, OverTlsTheRelayIsTrustedThroughTheCertificateFileItIsGiven) {
  const net::PrivateKeyring keyring;
  TestRelay relay(/*tls=*/true);
  const net::TrustAuthority trust(relay.authority());
  const UseRelay use(relay);
  TestCore core;
  const PairingLink link = turned_on(core);
  expect_relay_room(core, true);
  TestPhone phone;
  ASSERT_TRUE(phone.connect_url(relay.phone_url(link.key)));
  ASSERT_TRUE(phone.greet(link.key, link.code));
  EXPECT_TRUE(lists_songs(phone, 1));
}

TEST(RelayLink, EachWayARelayTurnsTheComputerAwayIsLogged) {
  const net::PrivateKeyring keyring;
  TestRelay relay;
  const UseRelay use(relay);
  relay.refuse(403);
  TestCore core;
  (void)turned_on(core);
  const std::pair<TestRelay::Laptops, std::string_view> faults[] = {
      {TestRelay::Laptops::no_challenge, "relay not reached: no challenge"},
      {TestRelay::Laptops::bad_key, "relay not reached: a bad key"},
      {TestRelay::Laptops::close_4001, "relay not reached: closed: 4001"},
  };
  EXPECT_TRUE(wait_for([&] { return log_of(core).find("relay not reached: refused: 403 Forbidden") != std::string::npos; },
                       10s));
  for (const auto& [fault, line] : faults) {
    relay.set_laptops(fault);
    // The back-off doubles from a second; each fault is seen within the next few attempts.
    EXPECT_TRUE(wait_for([&, line = line] { return log_of(core).find(line) != std::string::npos; }, 40s)) << line;
  }
  EXPECT_EQ(way(core.call<pb::GetRemoteStatusRequest>().status(), pb::REMOTE_LAYER_INTERNET)->state(),
            pb::REMOTE_LAYER_STATE_NO_INTERNET);
}

TEST(BluetoothLink, APhonePairsInTwentyByteChunksCallsAndOutlastsTheIdleTimeOut) {
  const net::PrivateKeyring keyring;
  TestCore core;
  BleDoor door(core.handle());
  const PairingLink link = turned_on(core);
  // On, the shell hears the info record: the computer's id and name.
  ASSERT_FALSE(door.info_signals().empty());
  EXPECT_THAT(door.info_signals().back(), testing::MatchesRegex(R"(\{"id":"[0-9a-f]{16}","name":".*","v":1\})"));
  const auto ways = core.call<pb::GetRemoteStatusRequest>().status();
  ASSERT_TRUE(way(ways, pb::REMOTE_LAYER_BLUETOOTH));
  EXPECT_EQ(way(ways, pb::REMOTE_LAYER_BLUETOOTH)->state(), pb::REMOTE_LAYER_STATE_READY);

  auto [id, pipe] = door.open(20);
  EXPECT_EQ(id, 1u);
  TestPhone phone("Ben's phone");
  phone.use(pipe);
  const auto welcome = phone.greet(link.key, link.code);
  ASSERT_TRUE(welcome);
  EXPECT_THAT(*welcome, testing::StartsWith(R"({"ok":true)"));
  ASSERT_TRUE(lists_songs(phone, 1));
  const auto status = core.call<pb::GetRemoteStatusRequest>().status();
  EXPECT_EQ(status.connected(0).layer(), pb::REMOTE_LAYER_BLUETOOTH);
  EXPECT_EQ(way(status, pb::REMOTE_LAYER_BLUETOOTH)->state(), pb::REMOTE_LAYER_STATE_ON);

  // Keep-alives are answered by the radio link itself: a quiet phone is not timed out. Unanswered,
  // the session would close at the first 5 s tick 15 s past the phone's last call, within 20 s;
  // the wait leaves the ticks a few seconds to spare on a busy machine.
  std::this_thread::sleep_for(25s);
  EXPECT_EQ(core.call<pb::GetRemoteStatusRequest>().status().connected_size(), 1);
  EXPECT_TRUE(lists_songs(phone, 2));

  // The shell lost the phone: the session ends.
  EXPECT_EQ(qlm_ble_close(core.handle(), id), QLM_OK);
  EXPECT_TRUE(wait_for([&] { return core.call<pb::GetRemoteStatusRequest>().status().connected_size() == 0; }, 5s));
  const std::uint8_t byte = 0x80;
  EXPECT_EQ(qlm_ble_receive(core.handle(), id, &byte, 1), QLM_ERR_NOT_FOUND);
}

TEST(BluetoothLink, ABadChunkEndsTheLinkWithACloseChunk) {
  const net::PrivateKeyring keyring;
  TestCore core;
  BleDoor door(core.handle());
  const PairingLink link = turned_on(core);
  auto [id, pipe] = door.open(40);
  TestPhone phone;
  phone.use(pipe);
  ASSERT_TRUE(phone.greet(link.key, link.code));
  // A continuation chunk with no message begun: the bridge still takes it, and the link fails.
  EXPECT_TRUE(pipe->write_chunk(std::string("\x41", 1) + "xx"));
  const auto closed = phone.closed(5s);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->code, 4400);
  EXPECT_EQ(closed->reason, "bad frame");
  EXPECT_TRUE(wait_for([&] {
    const std::scoped_lock lock(door.mutex);
    return std::ranges::find(door.closed, id) != door.closed.end();
  }, 5s));
  const std::uint8_t byte = 0xC0;
  EXPECT_EQ(qlm_ble_receive(core.handle(), id, &byte, 1), QLM_ERR_NOT_FOUND);

  // A door registered while the remote runs hears the info record at once; removed, the way in goes.
  BleDoor another(core.handle());
  EXPECT_EQ(another.info_signals().size(), 1u);
  EXPECT_EQ(another.info_signals(), door.info_signals());
  EXPECT_EQ(qlm_ble_register(core.handle(), nullptr, nullptr), QLM_OK);
  EXPECT_FALSE(way(core.call<pb::GetRemoteStatusRequest>().status(), pb::REMOTE_LAYER_BLUETOOTH));
}

TEST(PhoneLinks, StoppingSendsEachPhoneOnEveryLinkItsGoingAwayWithinASecond) {
  const net::PrivateKeyring keyring;
  TestRelay relay;
  const UseRelay use(relay);
  TestCore core;
  BleDoor door(core.handle());
  const PairingLink link = turned_on(core);
  expect_relay_room(core, true);

  TestPhone near("Near", qlm_net::remote::noise::KeyPair::generate());
  ASSERT_TRUE(near.hello(loopback_host(link), link.key, link.code));
  ASSERT_TRUE(lists_songs(near, 1));
  const auto second = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  TestPhone far("Far");
  ASSERT_TRUE(far.connect_url(relay.phone_url(link.key)));
  ASSERT_TRUE(far.greet(link.key, second->code));
  ASSERT_TRUE(lists_songs(far, 1));
  const auto third = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  auto [id, pipe] = door.open(100);
  TestPhone radio("Radio");
  radio.use(pipe);
  ASSERT_TRUE(radio.greet(link.key, third->code));
  ASSERT_TRUE(lists_songs(radio, 1));
  ASSERT_EQ(core.call<pb::GetRemoteStatusRequest>().status().connected_size(), 3);

  // Each phone reads as a real one does while the operator turns the remote off.
  struct Heard {
    std::optional<PhoneClosed> closed;
    std::chrono::steady_clock::time_point at;
  };
  Heard heard[3];
  TestPhone* phones[] = {&near, &far, &radio};
  const auto stopping = std::chrono::steady_clock::now();
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&, i] {
      heard[i].closed = phones[i]->closed(3s);
      heard[i].at = std::chrono::steady_clock::now();
    });
  }
  EXPECT_FALSE(core.call<pb::SetRemoteEnabledRequest>("enabled: false").status().on());
  for (auto& reader : readers) reader.join();
  const char* names[] = {"near", "far", "radio"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(heard[i].closed) << names[i];
    EXPECT_EQ(heard[i].closed->code, 1001) << heard[i].closed->reason << " on " << names[i];
    EXPECT_LT(heard[i].at - stopping, 1s) << names[i];
  }
  const std::scoped_lock lock(door.mutex);
  EXPECT_GE(door.withdrawals, 1u);
}

// The operator quits while phones on all three links have calls inside the engine. The core goes
// within the door's shutdown and the wait for the calls already inside it, the phones on the
// network are told, and no late answer touches what the core freed (which the sanitizer builds
// would report).
TEST(PhoneLinks, DestroyingTheCoreWhileEveryLinkHasCallsInsideItIsClean) {
  const net::PrivateKeyring keyring;
  TestRelay relay;
  const UseRelay use(relay);
  TestCore core;
  // Enough songs that listing them keeps a call inside the dispatcher for a while.
  add_many_songs(core, 300);
  BleDoor door(core.handle());
  const PairingLink link = turned_on(core);
  expect_relay_room(core, true);

  TestPhone near("Near");
  ASSERT_TRUE(near.hello(loopback_host(link), link.key, link.code));
  ASSERT_TRUE(lists_songs(near, 1));
  const auto second = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  TestPhone far("Far");
  ASSERT_TRUE(far.connect_url(relay.phone_url(link.key)));
  ASSERT_TRUE(far.greet(link.key, second->code));
  ASSERT_TRUE(lists_songs(far, 1));
  const auto third = parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  auto [id, pipe] = door.open(100);
  TestPhone radio("Radio");
  radio.use(pipe);
  ASSERT_TRUE(radio.greet(link.key, third->code));
  ASSERT_TRUE(lists_songs(radio, 1));
  ASSERT_EQ(core.call<pb::GetRemoteStatusRequest>().status().connected_size(), 3);

  // The radio phone's writes go through the C interface, which a caller must not use on a core
  // being destroyed, so it sends its burst before; the network phones keep calling throughout.
  const pb::Request list = pb::envelope(pb::ListSongsRequest{});
  constexpr std::uint32_t burst = 16;
  for (std::uint32_t call = 1; call <= burst; ++call) radio.send_call(list, call);
  ASSERT_TRUE(radio.next_of_kind(2)) << "the radio phone's calls were never answered";

  struct Caller {
    TestPhone* phone;
    std::atomic<int> answered = 0;
    std::optional<PhoneClosed> closed;
  };
  Caller callers[] = {{&near}, {&far}};
  std::vector<std::thread> threads;
  for (Caller& caller : callers) {
    threads.emplace_back([&caller, &list] {
      // Bounded: a few calls in flight at a time, and a stop once the link ends or after 2,000.
      std::uint32_t sent = 0;
      for (; sent < 4; ++sent) caller.phone->send_call(list, sent + 1);
      while (sent < 2'000) {
        const Heard heard = caller.phone->next(std::chrono::seconds(20));
        if (const auto* closed = std::get_if<PhoneClosed>(&heard)) {
          caller.closed = *closed;
          return;
        }
        if (std::holds_alternative<PhoneSilence>(heard)) return;
        if (std::get<PhoneFrame>(heard).kind == 2) {
          ++caller.answered;
          caller.phone->send_call(list, ++sent);
        }
      }
    });
  }
  EXPECT_TRUE(wait_for([&] { return callers[0].answered > 0 && callers[1].answered > 0; }, 20s));

  const auto destroying = std::chrono::steady_clock::now();
  EXPECT_EQ(core.close(), "");
  door.core_gone();
  EXPECT_LT(std::chrono::steady_clock::now() - destroying, 10s);
  for (auto& thread : threads) thread.join();
  const char* names[] = {"near", "far"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(callers[i].closed) << names[i] << " was never told the computer went";
    EXPECT_EQ(callers[i].closed->code, 1001) << callers[i].closed->reason << " on " << names[i];
  }
}

}  // namespace
}  // namespace qlm_test
