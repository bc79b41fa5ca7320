/*
 * Drives a Hub over a phone store in a temporary folder and reads back what it queued. A test
 * pairs phones by seed, joins each with a Queue that collects its output, sends control messages
 * under the session numbers that join gave, then checks the newest state frame, the close or the
 * log lines. Pairing has to come before joining, because join looks the phone up in the store. Two
 * further suites check judge, which rules on a phone's request, and slower, which compares ways to
 * connect, with no hub at all.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/hub/hub.h"
#include "tests/support/temp_dir.h"

namespace qlm_net::remote {
namespace {

using namespace std::chrono_literals;

// Fills every byte with the seed, so the same seed stands for the same phone in a later call and
// different seeds never collide.
store::Key key_of(std::uint8_t seed) {
  store::Key key;
  key.fill(seed);
  return key;
}

// What one session was queued.
struct Queue {
  std::vector<Out> outs;

  // The sender keeps this queue's address, so the queue must stay alive and in place while the hub
  // may still send to it.
  Sender sender() {
    return [this](Out out) { outs.push_back(std::move(out)); };
  }
  // Walks back from the newest item past anything that is not text, and drops the frame's first
  // byte, which is not part of the JSON. With no text frame queued it gives an empty value.
  [[nodiscard]] qlm_base::Json last_state() const {
    for (auto it = outs.rbegin(); it != outs.rend(); ++it) {
      if (const auto* frame = std::get_if<std::string>(&*it)) return *qlm_base::parse_json(frame->substr(1));
    }
    return {};
  }
  // Gives the first close queued, so a later one cannot hide it.
  [[nodiscard]] std::optional<Close> close() const {
    for (const Out& out : outs) {
      if (const auto* close = std::get_if<Close>(&out)) return *close;
    }
    return std::nullopt;
  }
};

// The order of the members matters: the store needs the folder, and the hub needs the store and
// writes its log to the lines. Destruction runs in reverse, so the hub goes before what it uses.
struct HubTest : testing::Test {
  qlm_test::TempDir folder;
  std::vector<std::string> lines;
  std::shared_ptr<store::RemoteStore> phones = std::make_shared<store::RemoteStore>(folder.path(), std::vector<store::PairedPhone>{});
  Hub hub{"Hall", phones, 300s, [this](std::string_view line) { lines.emplace_back(line); }};

  // Takes the real pairing path, a code offered by the desk and then an admission with it, but
  // opens no session.
  std::string pair(std::uint8_t seed, std::string name) {
    const std::string code = hub.pairing_desk().offer(Hub::Clock::now());
    const auto admitted = hub.admit(key_of(seed), {.name = std::move(name), .person = std::nullopt, .code = code});
    EXPECT_TRUE(admitted) << admitted.error();
    return admitted->id();
  }
  // The key must be paired already. The number returned names this session, not the phone, and is
  // what control and leave take.
  std::uint64_t join(std::uint8_t seed, Queue& queue, Layer layer = Layer::same_network) {
    const auto phone = *phones->find(key_of(seed));
    return hub.join({phone.id(), phone.name, phone.person}, layer, queue.sender());
  }
};

TEST_F(HubTest, AdmitsAPairedPhoneOnItsKeyAndPairsANewOneOnlyWithALiveCode) {
  const wire::Hello no_code{.name = "A", .person = std::nullopt, .code = std::nullopt};
  EXPECT_EQ(hub.admit(key_of(1), no_code).error(), pairing::not_paired_reason);
  // No code has been offered yet, so a code here counts as expired rather than wrong.
  EXPECT_EQ(hub.admit(key_of(1), {.name = "A", .person = {}, .code = "0000000000"}).error(), pairing::expired_reason);

  // The spaces are trimmed before the cut: 154 characters become 150, then 100.
  const std::string id = pair(1, "  " + std::string(150, 'n') + "  ");
  const auto stored = phones->find(key_of(1));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, std::string(100, 'n'));
  EXPECT_EQ(stored->id(), id);
  // Paired: the key alone lets it in, and what it calls itself now is kept.
  const auto again = hub.admit(key_of(1), {.name = "   ", .person = "Sam", .code = std::nullopt});
  ASSERT_TRUE(again);
  // A name of spaces alone trims to nothing and falls back to this one.
  EXPECT_EQ(again->name, "Phone");
  EXPECT_EQ(phones->find(key_of(1))->person, "Sam");
  EXPECT_EQ(lines.back(), "phone " + id + " connected");

  const std::string code = hub.pairing_desk().offer(Hub::Clock::now());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(hub.admit(key_of(2), {.name = "B", .person = {}, .code = "wrong"}).error(), pairing::wrong_code_reason);
  }
  // Four wrong codes leave the offer open and the fifth burns it, so even the right code is then
  // answered as expired.
  EXPECT_EQ(hub.admit(key_of(2), {.name = "B", .person = {}, .code = "wrong"}).error(), pairing::burned_reason);
  EXPECT_EQ(hub.admit(key_of(2), {.name = "B", .person = {}, .code = code}).error(), pairing::expired_reason);
  EXPECT_FALSE(phones->find(key_of(2)));
}

TEST_F(HubTest, TheFirstPhoneDrivesTheNextAsksAndTheOperatorCanHoldTheWheel) {
  pair(1, "A");
  const std::string b = pair(2, "B");
  Queue qa, qb;
  const auto ca = join(1, qa);
  const auto cb = join(2, qb);
  EXPECT_EQ(qa.last_state()["you"], "driver");
  EXPECT_EQ(qb.last_state()["you"], "watcher");
  EXPECT_EQ(qb.last_state()["driver"]["name"], "A");

  hub.control(cb, wire::Ask{});
  EXPECT_EQ(qa.last_state()["asks"][0]["id"], b);
  EXPECT_EQ(hub.asking(), std::vector{b});
  hub.control(ca, wire::Hand{b});
  EXPECT_EQ(qb.last_state()["you"], "driver");
  EXPECT_TRUE(qb.last_state()["asks"].empty());

  EXPECT_TRUE(hub.take_back_driving());
  EXPECT_FALSE(hub.take_back_driving());
  EXPECT_TRUE(qb.last_state()["driver"].is_null());
  // After the operator took the wheel an ask only waits, unlike an ask after the driver's own
  // release further down.
  hub.control(ca, wire::Ask{});
  EXPECT_EQ(hub.connected_driver(), std::nullopt);
  EXPECT_TRUE(hub.give_driving(*phones->find(key_of(1)).transform([](auto p) { return p.id(); })));
  EXPECT_TRUE(hub.asking().empty());
  // This phone drives already, so nothing changes and the answer is false.
  EXPECT_FALSE(hub.give_driving(phones->find(key_of(1))->id()));

  // The driver lets go: nobody drives, and the next ask takes the wheel at once.
  hub.control(ca, wire::Release{});
  EXPECT_EQ(hub.connected_driver(), std::nullopt);
  hub.control(cb, wire::Ask{});
  EXPECT_EQ(hub.connected_driver(), b);
}

TEST_F(HubTest, AReturningPhoneReplacesItsOlderSessionAndAForgottenOneIsClosed) {
  const std::string a = pair(1, "A");
  pair(2, "B");
  Queue old_a, qb, new_a;
  const auto first = join(1, old_a);
  const auto cb = join(2, qb);
  hub.control(cb, wire::Ask{});
  // Counted before phone A returns: B then hears once about the new session and not again when the
  // old one leaves.
  const std::size_t told_b = qb.outs.size();
  const auto second = join(1, new_a);
  EXPECT_EQ(old_a.close()->code, 1000);
  EXPECT_EQ(old_a.close()->reason, "replaced");
  // Driving belongs to the phone rather than to its session, so it survives the replacement
  // although B had asked.
  EXPECT_EQ(new_a.last_state()["you"], "driver");
  hub.leave(first);  // the replaced session's own leave tells nobody
  EXPECT_EQ(qb.outs.size(), told_b + 1);
  EXPECT_EQ(hub.connected().size(), 2u);

  EXPECT_TRUE(hub.forget_phone(a));
  EXPECT_EQ(new_a.close()->code, 4401);
  EXPECT_EQ(new_a.close()->reason, "forgotten");
  EXPECT_EQ(hub.connected().size(), 1u);
  // B's earlier ask does not hand it the wheel when the driver is forgotten.
  EXPECT_EQ(hub.connected_driver(), std::nullopt);
  EXPECT_FALSE(hub.forget_phone(a));
  (void)second;
}

TEST_F(HubTest, AHotspotIsTakenOnlyOverBluetoothAndOnlyTheCallerIsTold) {
  const std::string a = pair(1, "A");
  const std::string b = pair(2, "B");
  Queue qa, qb;
  const auto ca = join(1, qa);
  const auto cb = join(2, qb, Layer::bluetooth);
  const std::size_t told_b = qb.outs.size();
  hub.control(ca, wire::Hotspot{"Phone", "pw"});
  EXPECT_EQ(hub.hotspot(a), std::nullopt);
  // The refusal reaches the log alone; no frame is queued for the other phone.
  EXPECT_EQ(lines.back(), fmt::format("conn {}: hotspot refused on Some(SameNetwork)", ca));
  EXPECT_EQ(qb.outs.size(), told_b);
  // A Wi-Fi network name holds at most 32 bytes, so 33 is refused even over Bluetooth.
  hub.control(cb, wire::Hotspot{std::string(33, 'n'), "pw"});
  EXPECT_EQ(hub.hotspot(b), std::nullopt);
  hub.control(cb, wire::Hotspot{"Phone", "pw"});
  EXPECT_EQ(hub.hotspot(b)->wifi, "Phone");

  hub.set_joins_hotspot(true);
  EXPECT_EQ(qa.last_state()["hotspot"], true);
  hub.set_relay_held(true);
  EXPECT_EQ(qa.last_state()["ways"]["relay"], true);
}

TEST(Judge, LetsAnyPhoneReadAndOnlyTheDriverRunTheService) {
  const auto judged = [](auto set, bool watcher) {
    pb::Request request;
    set(request);
    return judge(request, watcher);
  };
  // A request with no kind set is refused even to the driver.
  EXPECT_EQ(judged([](pb::Request&) {}, false), std::string(cannot_reason));
  EXPECT_EQ(judged([](pb::Request& r) { r.mutable_list_songs(); }, true), std::nullopt);
  // A watcher is told to drive first where driving would help; the requests below that no phone
  // may make get the other reason.
  EXPECT_EQ(judged([](pb::Request& r) { r.mutable_get_live_state(); }, true), std::string(drive_first_reason));
  EXPECT_EQ(judged([](pb::Request& r) { r.mutable_next(); }, false), std::nullopt);
  EXPECT_EQ(judged([](pb::Request& r) { r.mutable_apply_edit(); }, false), std::string(cannot_reason));
  EXPECT_EQ(judged([](pb::Request& r) { r.mutable_set_remote_enabled(); }, false), std::string(cannot_reason));

  const std::string too_big = "A phone gets frames of at most 640x360. Ask without a width and height for one that size.";
  // Each row is the width and height asked, the size judge leaves in the request, and whether it
  // is allowed. A 0 is worked out at 16:9: 320 wide gives 180 high, and 641 gives 360.56, rounded
  // to 361, which is over the limit.
  const std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, bool> frames[] = {
      {0, 0, 640, 360, true}, {0, 720, 1280, 720, false}, {320, 0, 320, 180, true}, {641, 0, 641, 361, false},
      {640, 361, 640, 361, false},
  };
  for (const auto& [w, h, want_w, want_h, allowed] : frames) {
    pb::Request request;
    // Reaching for the mutable message selects this kind of request even when both values are 0.
    request.mutable_render_live_frame()->set_width(w);
    request.mutable_render_live_frame()->set_height(h);
    const auto verdict = judge(request, false);
    // The size is filled in even when the verdict is a refusal.
    EXPECT_EQ(request.render_live_frame().width(), want_w);
    EXPECT_EQ(request.render_live_frame().height(), want_h);
    EXPECT_EQ(verdict, allowed ? std::nullopt : std::optional(too_big)) << w << "x" << h;
  }
}

TEST(Ways, APhoneIsSlowerOnlyWhenAFasterWayIsReady) {
  EXPECT_TRUE(slower(Layer::bluetooth, {{Layer::same_network, LayerState::ready}}));
  EXPECT_FALSE(slower(Layer::bluetooth, {{Layer::same_network, LayerState::blocked}}));
  // Neither other way is faster than the local network, so being ready or on makes no difference.
  EXPECT_FALSE(slower(Layer::same_network, {{Layer::internet, LayerState::ready}, {Layer::bluetooth, LayerState::on}}));
  EXPECT_FALSE(slower(Layer::internet, {}));
}

}  // namespace
}  // namespace qlm_net::remote
