#include "models/client/core.h"

#include <gmock/gmock.h>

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
  EXPECT_THAT(refusals, testing::ElementsAre(missing.error()));
}

TEST_F(CoreClientTest, EventsReachOnlyTheListenersThatRemain) {
  int heard = 0;
  int heardAfterLeaving = 0;
  const QObject staying;
  auto leaving = std::make_unique<QObject>();
  core.subscribeToEvents(&staying, [&](const pb::Event& event) { heard += event.has_library_changed(); });
  core.subscribeToEvents(leaving.get(), [&](const pb::Event&) { ++heardAfterLeaving; });

  ASSERT_TRUE(core.ask(message<pb::UpsertSongRequest>("song { title: 'Be Thou' }")));
  leaving.reset();
  EXPECT_TRUE(eventually([&] { return heard > 0; }));
  EXPECT_EQ(heardAfterLeaving, 0);
}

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
