/*
 * Drives HotspotJoinModel with a Wi-Fi fake and a location fake that the test operates by hand, so
 * a test decides when a join ends and when a permission answer arrives. The fixture feeds in a
 * status with two phones that each offer a hotspot. Tests then call the model and read the outcome
 * from its prompts, its phase and the calls that the Wi-Fi fake recorded. Both fakes store the
 * callback they are given, and finish() or answer() runs it later.
 */
#include "models/phones/hotspot_join_model.h"

#include <gmock/gmock.h>

#include "tests/support/models/model_test.h"
#include "tests/support/models/scripted_core.h"

namespace qlm {
namespace {

using qlm_test::message;
using ScriptedCore = qlm_test::ScriptedCore;
using Step = HotspotJoinModel::Step;

// Joins when told to, and keeps what it was asked.
class HandWiFi final : public WiFiJoining {
 public:
  bool hasWifi = true;
  std::optional<QString> network = "Home";
  std::vector<std::pair<QString, QString>> joins;
  std::vector<std::pair<std::optional<QString>, bool>> rejoins;
  // Holds the callback of the latest join only, because another join overwrites it.
  std::function<void(bool)> pending;

  [[nodiscard]] bool canJoin() const override { return hasWifi; }
  [[nodiscard]] std::optional<QString> currentNetwork() const override { return network; }
  void join(const QString& name, const QString& password, std::function<void(bool)> done) override {
    joins.emplace_back(name, password);
    pending = std::move(done);
  }
  void rejoin(const std::optional<QString>& name, bool blocking) override {
    rejoins.emplace_back(name, blocking);
  }
  // Empties pending before the callback runs, so a join started from inside the callback keeps its
  // own entry. Calling this with no join pending throws std::bad_function_call.
  void finish(bool joined) { std::exchange(pending, {})(joined); }
};

class HandLocation final : public LocationPermission {
 public:
  LocationState now = LocationState::granted;
  std::vector<std::function<void(LocationState)>> waiting;

  [[nodiscard]] LocationState state() const override { return now; }
  void request(std::function<void(LocationState)> answer) override {
    // A settled permission is answered inside the call, so with the default of granted a join
    // reaches the Wi-Fi fake before model.join() returns. Only undetermined leaves the request
    // waiting.
    if (now != LocationState::undetermined) return answer(now);
    waiting.push_back(std::move(answer));
  }
  void answer(LocationState state) {
    // Set before the callbacks run, so a request made from within one sees the new state.
    now = state;
    for (auto& each : std::exchange(waiting, {})) each(state);
  }
};

constexpr const char* twoOffers = R"(on: true
  connected { id: "p1" name: "Ana" layer: REMOTE_LAYER_BLUETOOTH hotspot { name: "Ana's hotspot" password: "one" } }
  connected { id: "p2" name: "Ben" layer: REMOTE_LAYER_BLUETOOTH hotspot { name: "Ben's hotspot" password: "two" } })";

class Hotspot : public testing::Test {
 protected:
  Hotspot() { model.see(message<pb::RemoteStatus>(twoOffers)); }

  [[nodiscard]] std::optional<QString> note(const char* phone) const {
    const auto prompt = model.prompt(phone);
    return prompt ? std::optional(prompt->note) : std::nullopt;
  }

  ScriptedCore core;
  HandWiFi wifi;
  HandLocation location;
  // Declared last because it is built from the three fakes above, which also outlive it.
  HotspotJoinModel model{core, wifi, location};
};

TEST_F(Hotspot, DeclaresOnlyWithWiFi) {
  core.answers[pb::Request::kSetJoinsHotspot] = [](const pb::Request&) { return pb::Response{}; };
  model.declare();
  ASSERT_EQ(core.sent.size(), 1U);
  EXPECT_TRUE(core.sent[0].set_joins_hotspot().joins());

  // Without Wi-Fi nothing more is sent, and p1's offer is not prompted although the status still
  // holds it.
  wifi.hasWifi = false;
  model.declare();
  EXPECT_EQ(core.sent.size(), 1U);
  EXPECT_EQ(model.prompt("p1"), std::nullopt);
}

TEST_F(Hotspot, PromptsTheFirstOfferOnlyAndTheNextAfterNotNow) {
  EXPECT_EQ(model.prompt("p1"), (HotspotPrompt{"p1", "Ana's hotspot", HotspotJoinModel::offerNote, false}));
  EXPECT_EQ(model.prompt("p2"), std::nullopt);
  model.notNow();
  EXPECT_EQ(note("p1"), std::nullopt);
  EXPECT_EQ(note("p2"), HotspotJoinModel::offerNote);

  // A new password is a new offer.
  model.see(message<pb::RemoteStatus>(R"(on: true
    connected { id: "p1" hotspot { name: "Ana's hotspot" password: "changed" } })"));
  EXPECT_EQ(note("p1"), HotspotJoinModel::offerNote);
  // The same phone and offer are still listed, but with the remote off there is no prompt.
  model.see(message<pb::RemoteStatus>(R"(on: false
    connected { id: "p1" hotspot { name: "Ana's hotspot" password: "changed" } })"));
  EXPECT_EQ(note("p1"), std::nullopt);
}

TEST_F(Hotspot, JoinsGoesBackWhenThePhoneLeavesAndDoesNotOfferThatHotspotAgain) {
  model.join();
  EXPECT_EQ(wifi.joins, (std::vector<std::pair<QString, QString>>{{"Ana's hotspot", "one"}}));
  EXPECT_EQ(model.prompt("p1"), (HotspotPrompt{"p1", "Ana's hotspot", HotspotJoinModel::joiningNote, true}));
  // A second join while the first is under way is ignored, so the count stays at one.
  model.join();
  EXPECT_EQ(wifi.joins.size(), 1U);

  wifi.finish(true);
  EXPECT_TRUE(model.isJoined());
  EXPECT_EQ(note("p1"), std::nullopt);
  // Once joined, notNow() does not undo the join.
  model.notNow();
  EXPECT_TRUE(model.isJoined());

  // Moving to another link keeps the join; leaving ends it without waiting.
  model.see(message<pb::RemoteStatus>(R"(on: true connected { id: "p1" layer: REMOTE_LAYER_SAME_NETWORK })"));
  EXPECT_TRUE(model.isJoined());
  // The joined phone offers its hotspot again, which must not bring the prompt back.
  model.see(message<pb::RemoteStatus>(twoOffers));
  EXPECT_EQ(note("p1"), std::nullopt);
  // With p1 gone the model returns to "Home", the network in use before the join, and passes false
  // for blocking.
  model.see(message<pb::RemoteStatus>("on: true"));
  EXPECT_EQ(model.phase().step, Step::idle);
  EXPECT_EQ(wifi.rejoins, (std::vector<std::pair<std::optional<QString>, bool>>{{QString("Home"), false}}));
}

TEST_F(Hotspot, AFailedOrRefusedJoinSaysSoAndMayBeTriedAgain) {
  model.join();
  wifi.finish(false);
  EXPECT_EQ(note("p1"), HotspotJoinModel::failedNote);
  model.join();
  EXPECT_EQ(wifi.joins.size(), 2U);
  // Drops the running join and also dismisses p1's offer, which is why the join further down is
  // about p2.
  model.notNow();
  EXPECT_EQ(model.phase().step, Step::idle);
  // The join that was dropped changes nothing when it ends.
  wifi.finish(true);
  EXPECT_FALSE(model.isJoined());

  location.now = LocationState::denied;
  model.join();
  EXPECT_EQ(note("p2"), HotspotJoinModel::locationNote);
}

TEST_F(Hotspot, AsksForLocationFirstAndJoinsNothingIfThePhoneLeftMeanwhile) {
  location.now = LocationState::undetermined;
  model.join();
  // The joining note already shows while the permission is awaited, before Wi-Fi has been asked
  // for anything.
  EXPECT_EQ(note("p1"), HotspotJoinModel::joiningNote);
  EXPECT_TRUE(wifi.joins.empty());
  location.answer(LocationState::granted);
  EXPECT_EQ(wifi.joins.size(), 1U);

  wifi.finish(false);
  location.now = LocationState::undetermined;
  model.join();
  // The phone leaves while the permission request still waits. The grant that follows must not
  // start a join, so the count stays at the one from before.
  model.see(message<pb::RemoteStatus>("on: true"));
  location.answer(LocationState::granted);
  EXPECT_EQ(model.phase().step, Step::idle);
  EXPECT_EQ(wifi.joins.size(), 1U);
}

TEST_F(Hotspot, QuitWhileJoinedGoesBackAndWaits) {
  model.end();
  EXPECT_TRUE(wifi.rejoins.empty());
  // With no network before the join, quitting still calls rejoin, with an empty name and blocking
  // set to true.
  wifi.network = std::nullopt;
  model.join();
  wifi.finish(true);
  model.end();
  EXPECT_EQ(wifi.rejoins, (std::vector<std::pair<std::optional<QString>, bool>>{{std::nullopt, true}}));
}

}  // namespace
}  // namespace qlm
