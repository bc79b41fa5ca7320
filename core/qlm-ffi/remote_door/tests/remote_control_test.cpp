#include <gmock/gmock.h>

#include <mutex>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-ffi/remote_door/remote_control.h"
#include "core/qlm-net/remote/store/store.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

using qlm_net::remote::store::Key;
using qlm_net::remote::store::PairedPhone;

constexpr std::string_view turn_on_first = "Turn on \"Phones on this network can run the service\" first.";

// What the shell's Bluetooth door was sent.
struct Sent {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, std::string>> calls;

  static void record(void* user, std::uint64_t link, QlmBuf bytes) {
    auto& sent = *static_cast<Sent*>(user);
    const std::scoped_lock lock(sent.mutex);
    sent.calls.emplace_back(link, std::string(reinterpret_cast<const char*>(bytes.data), bytes.len));
  }
};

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

  const std::pair<Refusal, pb::Response::QlmStatus> refusals[] = {
      {core.refusal<pb::MakePairingOfferRequest>(), pb::Response::QLM_ERR_INVALID_ARG},
      {core.refusal<pb::SetPhoneDriverRequest>("id: 'abc'"), pb::Response::QLM_ERR_INVALID_ARG},
      {core.refusal<pb::DeclineDriveAskRequest>("id: 'abc'"), pb::Response::QLM_ERR_INVALID_ARG},
  };
  for (const auto& [refusal, expected] : refusals) {
    EXPECT_EQ(refusal.status, expected);
    EXPECT_EQ(refusal.message, turn_on_first);
  }
  const Refusal forget = core.refusal<pb::ForgetPhoneRequest>("id: '0011223344556677'");
  EXPECT_EQ(forget.status, pb::Response::QLM_ERR_NOT_FOUND);
  EXPECT_EQ(forget.message, "That phone isn't paired with this computer.");
}

TEST(RemoteControl, TurnedOnWithoutADoorItSaysWhyAndRemembersTheChoice) {
  TestCore core;
  const pb::RemoteStatus on = core.call<pb::SetRemoteEnabledRequest>("enabled: true").status();
  EXPECT_TRUE(on.enabled());
  EXPECT_FALSE(on.on());
  EXPECT_EQ(on.problem(), qlm_ffi::remote_door::no_connection_problem);
  EXPECT_TRUE(std::filesystem::is_directory(core.install_base() / "remote"));

  core.reopen();
  EXPECT_TRUE(core.call<pb::GetRemoteStatusRequest>().status().enabled());
  const pb::RemoteStatus off = core.call<pb::SetRemoteEnabledRequest>("enabled: false").status();
  EXPECT_FALSE(off.enabled());
  EXPECT_EQ(off.problem(), "");
  core.reopen();
  EXPECT_FALSE(core.call<pb::GetRemoteStatusRequest>().status().enabled());
}

TEST(RemoteControl, ListsAndForgetsPairedPhonesWhileOff) {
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
  EXPECT_EQ(qlm_net::remote::store::read_phones(folder).size(), 1u);
}

TEST(RemoteControl, APairingLinkIsDrawnWhenItFits) {
  const pb::QrCode code = qlm_ffi::remote_door::drawn("quillmere://pair?v=1&code=123456");
  EXPECT_GT(code.size(), 0u);
  EXPECT_FALSE(code.dark().empty());
  EXPECT_EQ(qlm_ffi::remote_door::drawn(std::string(600, 'a')).size(), 0u);
}

TEST(BluetoothEntryPoints, RefuseWhatTheyCannotServeAndTellTheShellTheRemoteIsOff) {
  TestCore core;
  Sent sent;
  ASSERT_EQ(qlm_ble_register(core.handle(), &Sent::record, &sent), QLM_OK);
  {
    const std::scoped_lock lock(sent.mutex);
    EXPECT_THAT(sent.calls, testing::ElementsAre(std::pair<std::uint64_t, std::string>{0, ""}));
  }

  std::uint64_t link = 99;
  EXPECT_EQ(qlm_ble_open(core.handle(), 185, &link), QLM_ERR_NOT_FOUND);
  EXPECT_STREQ(qlm_last_error(), "the phone remote is off");
  EXPECT_EQ(link, 99u);
  EXPECT_EQ(qlm_ble_open(core.handle(), 185, nullptr), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "null argument in qlm_ble_open");

  const std::uint8_t byte = 1;
  EXPECT_EQ(qlm_ble_receive(core.handle(), 1, &byte, 1), QLM_ERR_NOT_FOUND);
  EXPECT_STREQ(qlm_last_error(), "no such Bluetooth link");
  EXPECT_EQ(qlm_ble_receive(core.handle(), 1, nullptr, 1), QLM_ERR_INVALID_ARG);
  EXPECT_STREQ(qlm_last_error(), "null chunk in qlm_ble_receive");
  EXPECT_EQ(qlm_ble_resize(core.handle(), 1, 4096), QLM_ERR_NOT_FOUND);
  EXPECT_EQ(qlm_ble_close(core.handle(), 1), QLM_OK);
  EXPECT_EQ(qlm_ble_close(core.handle(), 1), QLM_OK);

  const std::pair<QlmStatus, std::string_view> nulls[] = {
      {qlm_ble_register(nullptr, nullptr, nullptr), "null core in qlm_ble_register"},
      {qlm_ble_receive(nullptr, 1, nullptr, 0), "null core in qlm_ble_receive"},
      {qlm_ble_close(nullptr, 1), "null core in qlm_ble_close"},
      {qlm_ble_resize(nullptr, 1, 20), "null core in qlm_ble_resize"},
  };
  for (const auto& [status, text] : nulls) EXPECT_EQ(status, QLM_ERR_INVALID_ARG) << text;
  EXPECT_EQ(qlm_ble_register(core.handle(), nullptr, nullptr), QLM_OK);
}

}  // namespace
}  // namespace qlm_test
