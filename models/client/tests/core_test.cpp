/*
 * Checks the core client through real requests: typed answers and refusals, event delivery, the
 * new-scene hook and the sentences for a failed opening. Events can arrive after the answer to the
 * request that caused them, so the tests wait for a sign of delivery before they assert that
 * something else stayed silent.
 */
#include "models/client/core.h"

#include <gmock/gmock.h>

#include <atomic>

#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::message;
using CoreClientTest = qlm_test::ModelTest;

TEST_F(CoreClientTest, AnswersByKindAndTellsARefusalOnce) {
  const auto stored = core.ask(message<pb::UpsertSongRequest>("song { title: 'Be Thou' }"));
  EXPECT_EQ(core.ask(message<pb::GetSongRequest>("song: {}", stored->song()))->song().title(), "Be Thou");

  const auto missing = core.ask(message<pb::GetSongRequest>("song: 7"), recordRefusals());
  EXPECT_TRUE(missing.error().isNotFound());
  // The returned refusal and the one given to the handler must be equal, and a second telling
  // would fail the match.
  EXPECT_THAT(refusals, testing::ElementsAre(missing.error()));
}

TEST_F(CoreClientTest, EventsReachOnlyTheListenersThatRemain) {
  int heard = 0;
  int heardAfterLeaving = 0;
  const QObject staying;
  auto leaving = std::make_unique<QObject>();
  // Adds 1 for a library change and 0 for any other event, so unrelated traffic cannot satisfy the
  // wait below.
  core.subscribeToEvents(&staying, [&](const pb::Event& event) { heard += event.has_library_changed(); });
  core.subscribeToEvents(leaving.get(), [&](const pb::Event&) { ++heardAfterLeaving; });

  ASSERT_TRUE(core.ask(message<pb::UpsertSongRequest>("song { title: 'Be Thou' }")));
  // The listener goes after the request but before the wait. Once the remaining listener has heard
  // the change, a count of zero shows that delivery skipped the destroyed one.
  leaving.reset();
  EXPECT_TRUE(eventually([&] { return heard > 0; }));
  EXPECT_EQ(heardAfterLeaving, 0);
}

// The outputs hear of each new scene on the engine's event thread, and of nothing else.
TEST_F(CoreClientTest, TellsANewSceneAtOnceUntilTheHookIsRemoved) {
  const auto announces = [](const pb::Event& event) {
    const std::string bytes = event.SerializeAsString();
    return Core::announcesNewScene({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  };
  EXPECT_TRUE(announces(message<pb::Event>("seq: 4 live_state_changed { snapshot_seq: 2 }")));
  EXPECT_TRUE(announces(message<pb::Event>("live_state_changed {}")));
  EXPECT_FALSE(announces(message<pb::Event>("seq: 4 library_changed {}")));
  EXPECT_FALSE(Core::announcesNewScene(std::array<std::uint8_t, 4>{0x62, 0x7f, 0x52, 0x00})) << "cut short";

  // Atomic because the hook runs on the engine's event thread while the test reads the count here.
  std::atomic<int> scenes = 0;
  int liveStates = 0;
  const QObject listener;
  core.subscribeToEvents(&listener, [&](const pb::Event& event) { liveStates += event.has_live_state_changed(); });
  core.setNewSceneHook([&] { ++scenes; });
  ASSERT_TRUE(core.ask(message<pb::BlankRequest>("blanked: true")));
  EXPECT_TRUE(eventually([&] { return scenes > 0; }));

  core.setNewSceneHook({});
  const int heard = scenes;
  const int statesBefore = liveStates;
  ASSERT_TRUE(core.ask(message<pb::BlankRequest>("blanked: false")));
  // The ordinary subscription shows that the second change was published; without this wait, an
  // unchanged scene count could just mean that the event was still on its way.
  ASSERT_TRUE(eventually([&] { return liveStates > statesBefore; }));
  EXPECT_EQ(scenes, heard);
}

// Opens a second core on the folder that the fixture's engine already uses. A wrong ABI number
// must give the general sentence, and the right one must still fail, with different words. The
// helper returns an empty string when nothing is thrown, so the check for a non-empty sentence
// also proves that the opening failed.
TEST_F(CoreClientTest, AFailedOpeningHasASentenceForTheOperator) {
  const auto sentence = [&](std::uint32_t abi) {
    try {
      const Core second(engine.root(), engine.install_base(), abi);
    } catch (const CoreError& error) {
      return LaunchFailure::message(error);
    }
    return QString();
  };
  EXPECT_TRUE(sentence(QLM_ABI_VERSION - 1).startsWith("Quillmere could not open its library."));
  EXPECT_FALSE(sentence(QLM_ABI_VERSION).isEmpty());
  EXPECT_NE(sentence(QLM_ABI_VERSION), sentence(QLM_ABI_VERSION - 1));
}

TEST(Refusals, AWordlessRefusalNamesItsStatus) {
  EXPECT_EQ(CommandRefusal::inBand(message<pb::Response>("status: QLM_ERR_NOT_FOUND")).message,
            "The request was refused (qlmErrNotFound).");
}

}  // namespace
}  // namespace qlm
