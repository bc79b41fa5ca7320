/*
 * Checks the phone remote of a real core, through its protobuf calls and its Bluetooth C
 * functions. A pairing test turns the remote on, asks for an offer, parses the link in it, and
 * lets a TestPhone say hello over loopback with the link's key and code. What follows is read from
 * two sides: the status the core answers and the frames the phone hears. Settings and paired
 * phones are kept under the install base, so tests close the core, change what is stored and open
 * it again to play a restart.
 */
#include "core/qlm-ffi/remote_door/remote_control.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-net/remote/hub/hub.h"
#include "core/qlm-net/remote/store/store.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/settings/settings_store.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/stored_settings.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/engine/test_screen.h"
#include "tests/support/net/held_port.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using qlm_base::member;
using qlm_net::remote::store::Key;
using qlm_net::remote::store::PairedPhone;
using qlm_test::PairingLink;
using qlm_test::TestPhone;

// The refusal of calls that need an open door. It is the same for a remote never turned on and for
// one that a locked keyring keeps from opening.
constexpr std::string_view turn_on_first = "Turn on \"Phones on this network can run the service\" first.";

// What the shell's Bluetooth door was sent.
struct Sent {
  // Guards `calls`: record holds it to add an entry, and a test must hold it to read them.
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, std::string>> calls;

  // `user` must be the Sent given to qlm_ble_register. The bytes are copied, so an entry doesn't
  // depend on the buffer once this returns.
  static void record(void* user, std::uint64_t link, QlmBuf bytes) {
    auto& sent = *static_cast<Sent*>(user);
    const std::scoped_lock lock(sent.mutex);
    sent.calls.emplace_back(link, std::string(reinterpret_cast<const char*>(bytes.data), bytes.len));
  }
};

// The seed fills the whole key, and the id doesn't depend on the name: phone(1, "") has the same
// id as phone(1, "Anna's phone"), which lets a test ask for an id without the rest.
PairedPhone phone(std::uint8_t seed, std::string name) {
  Key key;
  key.fill(seed);
  return {.name = std::move(name), .person = "Sam", .scope = std::nullopt, .key = key, .paired_unix_ms = 77};
}

TEST(RemoteControl, IsOffOnAFirstRunAndAnswersEachKindThatNeedsNoDoor) {
  TestCore core;
  const pb::RemoteStatus status = core.call<pb::GetRemoteStatusRequest>().status();
  EXPECT_FALSE(status.enabled());
  EXPECT_FALSE(status.on());
  EXPECT_EQ(status.port(), 0u);
  EXPECT_TRUE(status.connected().empty());
  EXPECT_TRUE(core.call<pb::ListPairedPhonesRequest>().phones().empty());
  EXPECT_FALSE(core.call<pb::SetJoinsHotspotRequest>("joins: true").status().on());

  // These calls are refused because the door is closed, before anything is said about the id
  // 'abc'.
  const std::pair<Refusal, pb::Response::QlmStatus> refusals[] = {
      {core.refusal<pb::MakePairingOfferRequest>(), pb::Response::QLM_ERR_INVALID_ARG},
      {core.refusal<pb::SetPhoneDriverRequest>("id: 'abc'"), pb::Response::QLM_ERR_INVALID_ARG},
      {core.refusal<pb::DeclineDriveAskRequest>("id: 'abc'"), pb::Response::QLM_ERR_INVALID_ARG},
  };
  for (const auto& [refusal, expected] : refusals) {
    EXPECT_EQ(refusal.status, expected);
    EXPECT_EQ(refusal.message, turn_on_first);
  }
  // Forgetting works on the stored list and needs no door, so its refusal is about the unknown id
  // and not about turning the remote on.
  const Refusal forget = core.refusal<pb::ForgetPhoneRequest>("id: '0011223344556677'");
  EXPECT_EQ(forget.status, pb::Response::QLM_ERR_NOT_FOUND);
  EXPECT_EQ(forget.message, "That phone isn't paired with this computer.");
}

// The phone's way to this computer from a link, on loopback.
std::string loopback_host(const PairingLink& link) {
  return "127.0.0.1" + link.host.substr(link.host.rfind(':'));
}

qlm_store::RemoteSettings stored_remote(const TestCore& core) { return stored_settings(core).remote; }

// Called between close and open, so that the next start reads the changed port.
void store_remote_port(const TestCore& core, std::uint16_t port) {
  change_stored_settings(core, [&](qlm_store::Settings& settings) { settings.remote.port = port; });
}

TEST(RemoteControl, TurnedOnAPhonePairsFromAnOfferAndComesBackAfterARestart) {
  // Declared before the core, so it is destroyed after it and is in place for as long as the core
  // runs.
  const qlm_test::net::PrivateKeyring keyring;
  TestCore core;
  // Holding the default port forces the door onto another one. The optional lets the test give the
  // port back halfway through.
  std::optional<PortHeld> usual_port(std::in_place, qlm_ffi::remote_door::default_port);
  const pb::RemoteStatus on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status();
  ASSERT_TRUE(on.on()) << on.problem();
  EXPECT_EQ(on.problem(), "");
  EXPECT_NE(on.port(), 0u);
  const auto offer = core.call<pb::MakePairingOfferRequest>();
  EXPECT_EQ(offer.code().size(), 10u);
  EXPECT_GT(offer.qr_code().size(), 0u);
  const auto link = qlm_test::parse_pairing_link(offer.qr());
  ASSERT_TRUE(link);
  EXPECT_EQ(link->host.substr(link->host.rfind(':') + 1), std::to_string(on.port()));

  TestPhone phone("Anna's phone");
  const auto welcome = phone.hello(loopback_host(*link), link->key, link->code);
  ASSERT_TRUE(welcome);
  EXPECT_TRUE(welcome->starts_with(R"({"ok":true,"machine":")")) << *welcome;
  const auto songs = phone.call(pb::envelope(pb::ListSongsRequest{}), 1);
  ASSERT_TRUE(songs);
  EXPECT_EQ(songs->status(), pb::Response::QLM_OK);
  EXPECT_TRUE(songs->has_list_songs());
  const auto status = core.call<pb::GetRemoteStatusRequest>().status();
  ASSERT_EQ(status.connected_size(), 1);
  EXPECT_EQ(status.connected(0).name(), "Anna's phone");
  // The first phone to connect drives without having to ask.
  EXPECT_TRUE(status.connected(0).driving());
  EXPECT_EQ(status.connected(0).layer(), pb::REMOTE_LAYER_SAME_NETWORK);

  // No private key lies in a file under the install base.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(core.install_base())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(qlm_base::read_file(entry.path()).find("\"private\""), std::string::npos) << entry.path();
    }
  }

  // With its usual port taken, the door took one of the system's choosing and saved it.
  core.close();
  // With the default port free again, a core that forgot its saved port could open there, and the
  // check against `remembered` below would show it.
  usual_port.reset();
  EXPECT_EQ(stored_remote(core), (qlm_store::RemoteSettings{.enabled = true, .port = on.port()}));

  // Restarted, the computer keeps its id and its remembered port, and the phone gets in on its key
  // alone.
  const std::uint16_t remembered = port_the_system_never_hands_out();
  store_remote_port(core, remembered);
  core.open();
  const pb::RemoteStatus again = core.call<pb::GetRemoteStatusRequest>().status();
  ASSERT_TRUE(again.on()) << again.problem();
  EXPECT_EQ(again.port(), remembered);
  const auto second = qlm_test::parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->key, link->key);
  TestPhone back("Anna's phone", phone.key());
  EXPECT_TRUE(back.hello(loopback_host(*second), second->key)->starts_with(R"({"ok":true)"));
  ASSERT_TRUE(back.call(pb::envelope(pb::ListSongsRequest{}), 2));

  // Restarted while another program holds that port, the door opens on another one and its offer
  // names it.
  core.close();
  // Taken after the core has closed, since until then the door itself has the port, and before it
  // opens again.
  const PortHeld taken(remembered);
  ASSERT_TRUE(taken.holds());
  core.open();
  const pb::RemoteStatus moved = core.call<pb::GetRemoteStatusRequest>().status();
  ASSERT_TRUE(moved.on()) << moved.problem();
  EXPECT_NE(moved.port(), remembered);
  EXPECT_NE(moved.port(), 0u);
  const auto third = qlm_test::parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  ASSERT_TRUE(third);
  EXPECT_EQ(third->host.substr(third->host.rfind(':') + 1), std::to_string(moved.port()));
  TestPhone moved_back("Anna's phone", phone.key());
  EXPECT_TRUE(moved_back.hello(loopback_host(*third), third->key)->starts_with(R"({"ok":true)"));
  ASSERT_TRUE(moved_back.call(pb::envelope(pb::ListSongsRequest{}), 3));

  // Forgotten while connected, it is closed; turned off, the door closes the rest.
  const auto left = core.call<pb::ForgetPhoneRequest>("id: '{}'", phone.id()).phones();
  // `moved_back` was made from the key of `phone`, so the id of `phone` names it too, and no other
  // phone was paired.
  EXPECT_TRUE(left.empty());
  const auto forgotten = moved_back.closed();
  ASSERT_TRUE(forgotten);
  EXPECT_EQ(forgotten->code, 4401);
  EXPECT_EQ(forgotten->reason, "forgotten");
  EXPECT_FALSE(core.call<pb::SetRemoteEnabledRequest>("enabled: false").status().on());
  EXPECT_FALSE(keyring.prompted());
}

// The slide that a LiveStateChanged frame shows, or none for any other frame.
std::optional<std::uint32_t> live_slide(const qlm_test::PhoneFrame& frame) {
  pb::Event event;
  // The kind is tested first, so the body of another frame is never parsed as an event.
  if (frame.kind != 4 || !event.ParseFromString(frame.body) || !event.has_live_state_changed())
    return std::nullopt;
  return event.live_state_changed().slide_index();
}

// A frame of another kind, or text that doesn't parse, gives an empty Json and doesn't fail here.
qlm_base::Json state_of(const qlm_test::PhoneFrame& frame) {
  return frame.kind == 5 ? qlm_base::parse_json(frame.body).value_or(qlm_base::Json{}) : qlm_base::Json{};
}

// Reads until the phone has the live state of that slide; the state messages it heard meanwhile.
// The states `phone` hears until the live slide is `slide`. `meanwhile` runs between reads, so that
// another phone of the test stays open as a phone on its page does: the door lets a phone go that
// answers no ping for a while, and a test phone answers only while it is read.
std::vector<qlm_base::Json> states_until_slide(
    TestPhone& phone, std::uint32_t slide, const std::function<void()>& meanwhile = [] {}) {
  std::vector<qlm_base::Json> states;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Two bounds: 100 frames stop a phone that hears much but never the slide, and the deadline
  // stops one that hears nothing. Silence doesn't count as a frame.
  for (int frames = 0; frames < 100 && std::chrono::steady_clock::now() < deadline;) {
    meanwhile();
    // The short wait brings `meanwhile` round about every 100 ms even when nothing arrives.
    const qlm_test::Heard heard = phone.next(std::chrono::milliseconds(100));
    if (std::holds_alternative<qlm_test::PhoneSilence>(heard)) continue;
    const auto* frame = std::get_if<qlm_test::PhoneFrame>(&heard);
    // Neither silence nor a frame: the link has closed, so no slide can come and the wait ends in
    // the failure below.
    if (!frame) break;
    ++frames;
    if (frame->kind == 5) states.push_back(state_of(*frame));
    // Returns at the slide itself, so a state that arrives after it is not in the answer. A frame
    // without a live state gives none, which equals no slide number.
    if (live_slide(*frame) == slide) return states;
  }
  // This marks the test as failed but lets it run on, so the caller still gets the states heard so
  // far.
  ADD_FAILURE() << "the phone never heard slide " << slide;
  return states;
}

// A call the judge turns down: the sentence of its kind 3 answer.
std::string refused(TestPhone& phone, const pb::Request& request, std::uint32_t id) {
  phone.send_call(request, id);
  // Takes the next kind 3 frame without comparing ids, so no other refused call may be waiting for
  // its answer. The sentence starts after the first four bytes; a shorter body gives an empty
  // string.
  const auto frame = phone.next_of_kind(3);
  return frame && frame->body.size() >= 4 ? frame->body.substr(4) : "";
}

TEST(RemoteControl, ThePhoneThatDrivesRunsTheAudienceScreenAndAWatcherIsGivenTheWheel) {
  const qlm_test::net::PrivateKeyring keyring;
  TestCore core;
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  core.call<pb::SetLivePlaylistRequest>(
      "playlist: {}",
      add_playlist(core, "Sunday", {show_item(add_show(core, "Notices", {"Hi", "Welcome", "Offering"}))}));
  // Brings on the first slide, index 0, before any phone is there.
  core.call<pb::NextRequest>();
  ASSERT_TRUE(core.call<pb::SetRemoteEnabledRequest>("enabled: true").status().on());
  // The slides differ in length, so the number of glyphs tells which one is drawn: "Hi" 2,
  // "Welcome" 7, "Offering" 8. It polls because the wall may draw after the call has answered.
  const auto words_on_the_wall = [&](std::size_t letters) {
    return qlm_test::wait_for([&] { return wall.glyphs() == letters; });
  };
  ASSERT_TRUE(words_on_the_wall(2));
  const pb::Request next = pb::envelope(pb::NextRequest{});

  // Paired, the first phone hears its state before the live state, and drives.
  const auto first = qlm_test::parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  TestPhone anna("Anna's phone");
  const auto welcome = anna.hello(loopback_host(*first), first->key, first->code);
  ASSERT_TRUE(welcome);
  const auto machine = qlm_base::parse_json(*welcome);
  ASSERT_TRUE(machine);
  EXPECT_EQ(member(*machine, "ok"), true);
  EXPECT_TRUE(member(*machine, "machine").is_string());
  EXPECT_NE(member(*machine, "machine"), "");
  // Only sent, not waited for: the answer is among the frames that states_until_slide reads and
  // passes over.
  anna.send_call(pb::envelope(pb::ListSongsRequest{}), 1);
  const auto before_live = states_until_slide(anna, 0);
  // Exactly one state before the live slide shows both that it was sent and that it came first.
  ASSERT_EQ(before_live.size(), 1u);
  EXPECT_EQ(member(before_live[0], "you"), "driver");
  const auto next_answer = anna.call(next, 2);
  ASSERT_TRUE(next_answer);
  EXPECT_EQ(next_answer->status(), pb::Response::QLM_OK);
  EXPECT_TRUE(words_on_the_wall(7));

  // A second phone watches: its next is refused until it has asked and the operator gives it the wheel.
  const auto second = qlm_test::parse_pairing_link(core.call<pb::MakePairingOfferRequest>().qr());
  TestPhone ben("Ben's phone");
  ASSERT_TRUE(ben.hello(loopback_host(*second), second->key, second->code));
  EXPECT_EQ(refused(ben, next, 1), qlm_net::remote::drive_first_reason);
  ben.send_control(R"({"t":"ask"})");
  // The ask is a control message and no answer to it is read here, so the test watches the status
  // until the core has taken it in.
  ASSERT_TRUE(qlm_test::wait_for([&] {
    const auto status = core.call<pb::GetRemoteStatusRequest>().status();
    return status.connected_size() == 2 && status.connected(1).asking();
  }));
  const auto given = core.call<pb::SetPhoneDriverRequest>("id: '{}'", ben.id()).status();
  ASSERT_EQ(given.connected_size(), 2);
  // Giving Ben the wheel takes it from Anna in the same step; the answer already shows both.
  EXPECT_FALSE(given.connected(0).driving());
  EXPECT_TRUE(given.connected(1).driving());
  const auto ben_answer = ben.call(next, 2);
  ASSERT_TRUE(ben_answer);
  EXPECT_EQ(ben_answer->status(), pb::Response::QLM_OK);
  // Ben stays open meanwhile: on a busy machine the wall can take longer to draw than the door lets a
  // silent phone stay, and his leaving would take the wheel from him.
  EXPECT_TRUE(qlm_test::wait_for([&] {
    ben.keep_up();
    return wall.glyphs() == 8;
  }));
  // And while Anna is read.
  const auto keep_ben = [&] { ben.keep_up(); };
  // Slide 2 is "Offering", brought on by Ben. Frames about slide 1 that Anna has not read yet are
  // passed over on the way.
  auto anna_states = states_until_slide(anna, 2, keep_ben);
  // The state that tells of the new driver and the slide he took come by separate ways, in either
  // order.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Reads on only if the last state heard doesn't make her a watcher yet. The empty() test must
  // come first, as back() needs an element.
  while ((anna_states.empty() || member(anna_states.back(), "you") != "watcher") &&
         std::chrono::steady_clock::now() < deadline) {
    keep_ben();
    if (const auto state = anna.next_of_kind(5, std::chrono::milliseconds(100)))
      anna_states.push_back(state_of(*state));
  }
  // Stops here if no state was ever heard, because back() below must not be called on an empty
  // vector.
  ASSERT_FALSE(anna_states.empty());
  EXPECT_EQ(member(anna_states.back(), "you"), "watcher");
  EXPECT_EQ(member(member(anna_states.back(), "driver"), "name"), "Ben's phone");
  EXPECT_EQ(refused(anna, next, 3), qlm_net::remote::drive_first_reason);
}

TEST(RemoteControl, ALockedKeyringLeavesTheRemoteNotReadyAndRemembersTheChoice) {
  qlm_test::net::PrivateKeyring keyring;
  // Locked before the core exists, so the core never meets an open keyring.
  keyring.lock();
  TestCore core;
  const pb::RemoteStatus on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status();
  // `enabled` is the operator's choice and `on` is whether the door is open; here the first holds
  // without the second.
  EXPECT_TRUE(on.enabled());
  EXPECT_FALSE(on.on());
  EXPECT_EQ(on.problem(), qlm_ffi::remote_door::not_ready_problem);
  EXPECT_EQ(core.refusal<pb::MakePairingOfferRequest>().message, turn_on_first);
  core.reopen();
  EXPECT_TRUE(core.call<pb::GetRemoteStatusRequest>().status().enabled());
  const pb::RemoteStatus off = core.call<pb::SetRemoteEnabledRequest>("enabled: false").status();
  EXPECT_FALSE(off.enabled());
  // Turning the remote off clears the problem along with the choice, though the keyring is still
  // locked.
  EXPECT_EQ(off.problem(), "");
  EXPECT_FALSE(keyring.prompted());
}

TEST(RemoteControl, ListsAndForgetsPairedPhonesWhileOff) {
  // Starts closed so that the paired phones are on disk before the core first opens.
  TestCore core(TestCore::Start::closed);
  const auto folder = core.install_base() / "remote";
  std::filesystem::create_directories(folder);
  qlm_net::remote::store::write_phones(folder, {phone(1, "Anna's phone"), phone(2, "Ben's phone")});
  core.open();

  const auto listed = core.call<pb::ListPairedPhonesRequest>().phones();
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed[0].id(), phone(1, "").id());
  EXPECT_EQ(listed[0].name(), "Anna's phone");
  EXPECT_EQ(listed[0].person(), "Sam");
  EXPECT_EQ(listed[0].paired_unix_ms(), 77u);

  const auto left = core.call<pb::ForgetPhoneRequest>("id: '{}'", phone(1, "").id()).phones();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].name(), "Ben's phone");
  // Read back from the folder, to show that the phone is gone from the stored list and not just
  // from the answer.
  EXPECT_EQ(qlm_net::remote::store::read_phones(folder).size(), 1u);
}

TEST(RemoteControl, APairingLinkIsDrawnWhenItFits) {
  const pb::QrCode code = qlm_ffi::remote_door::drawn("quillmere://pair?v=1&code=123456");
  EXPECT_GT(code.size(), 0u);
  EXPECT_FALSE(code.dark().empty());
  // Text too long to draw is no error: 600 characters give a code of size 0.
  EXPECT_EQ(qlm_ffi::remote_door::drawn(std::string(600, 'a')).size(), 0u);
}

TEST(BluetoothEntryPoints, RefuseWhatTheyCannotServeAndTellTheShellTheRemoteIsOff) {
  TestCore core;
  Sent sent;
  ASSERT_EQ(qlm_ble_register(core.handle(), &Sent::record, &sent), QLM_OK);
  {
    const std::scoped_lock lock(sent.mutex);
    // Registering while the remote is off sends one signal at once: link 0 with no bytes.
    EXPECT_THAT(sent.calls, testing::ElementsAre(std::pair<std::uint64_t, std::string>{0, ""}));
  }

  // A mark to show that a refused open leaves the caller's link number as it was.
  std::uint64_t link = 99;
  EXPECT_EQ(qlm_ble_open(core.handle(), 185, &link), QLM_ERR_NOT_FOUND);
  EXPECT_STREQ(qlm_last_error(), "the phone remote is off");
  EXPECT_EQ(link, 99u);
  // The null argument is reported even though the remote is off too, so the arguments are checked
  // first.
  EXPECT_EQ(qlm_ble_open(core.handle(), 185, nullptr), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "null argument in qlm_ble_open");

  const std::uint8_t byte = 1;
  EXPECT_EQ(qlm_ble_receive(core.handle(), 1, &byte, 1), QLM_ERR_NOT_FOUND);
  EXPECT_STREQ(qlm_last_error(), "no such Bluetooth link");
  // Link 1 doesn't exist here either, yet the null chunk is what is reported.
  EXPECT_EQ(qlm_ble_receive(core.handle(), 1, nullptr, 1), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "null chunk in qlm_ble_receive");
  EXPECT_EQ(qlm_ble_resize(core.handle(), 1, 4096), QLM_ERR_NOT_FOUND);
  // Closing a link that isn't there succeeds, so the shell may close one twice.
  EXPECT_EQ(qlm_ble_close(core.handle(), 1), QLM_OK);
  EXPECT_EQ(qlm_ble_close(core.handle(), 1), QLM_OK);

  const std::pair<QlmStatus, std::string_view> nulls[] = {
      {qlm_ble_register(nullptr, nullptr, nullptr), "null core in qlm_ble_register"},
      {qlm_ble_receive(nullptr, 1, nullptr, 0), "null core in qlm_ble_receive"},
      {qlm_ble_close(nullptr, 1), "null core in qlm_ble_close"},
      {qlm_ble_resize(nullptr, 1, 20), "null core in qlm_ble_resize"},
  };
  for (const auto& [status, text] : nulls) EXPECT_EQ(status, QLM_ERR_INVALID_ARG) << text;
  // A null callback is allowed on a live core and takes the door away. `sent` is destroyed before
  // the core, so no signal may be sent to it after this point.
  EXPECT_EQ(qlm_ble_register(core.handle(), nullptr, nullptr), QLM_OK);
}

}  // namespace
}  // namespace qlm_test
