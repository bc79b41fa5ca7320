/*
 * Calls the C interface for outputs, frames, resources and screens, and checks its status codes
 * and last error text. The fixture describes one projector surface; registering it makes it a
 * screen, which the tests see through topology events.
 */
#include <gmock/gmock.h>

#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "tests/support/engine/test_core.h"

namespace qlm_test {
namespace {

class RenderApi : public testing::Test {
 protected:
  QlmStatus register_projector() const { return qlm_output_register(core.handle(), &surface, &projector); }

  // Skips topology events with another number of screens, so an earlier event does not satisfy the
  // wait.
  pb::OutputTopologyChanged topology_with(int screens) const {
    return core.events()
        .wait_until([&](const pb::Event& event) {
          return event.has_output_topology_changed() && event.output_topology_changed().screens_size() == screens;
        })
        .output_topology_changed();
  }

  TestCore core;
  QlmOutputInfo surface{.output = 7, .width = 1920, .height = 1080, .scale = 1};
  QlmScreenRecord projector{.name = "Projector", .x = 1920};
};

TEST_F(RenderApi, ASurfaceIsAnAttachedScreenUntilItIsUnregistered) {
  ASSERT_EQ(register_projector(), QLM_OK);
  EXPECT_EQ(topology_with(1).screens(0).ShortDebugString(),
            R"(name: "Projector" position { x: 1920 } size { width: 1920 height: 1080 })");
  EXPECT_EQ(register_projector(), QLM_ERR_BUSY);

  const QlmFrame* frame = nullptr;
  ASSERT_EQ(qlm_frame_acquire(core.handle(), surface.output, qlm_now_ns(), &frame), QLM_OK);
  // An acquired frame keeps its output registered; the release has to come first, and then the
  // same call succeeds.
  EXPECT_EQ(qlm_output_unregister(core.handle(), surface.output), QLM_ERR_BUSY);
  qlm_frame_release(core.handle(), frame);

  EXPECT_EQ(qlm_output_unregister(core.handle(), surface.output), QLM_OK);
  topology_with(0);
  EXPECT_EQ(qlm_frame_acquire(core.handle(), surface.output, qlm_now_ns(), &frame), QLM_ERR_NOT_FOUND);
}

TEST_F(RenderApi, AFailedRegistrationLeavesNothingBehind) {
  // With the live thread stopped, the new topology cannot be published and registration fails at
  // that step. The second attempt must fail in the same way: QLM_ERR_BUSY would mean that the
  // first had left its surface registered.
  core.handle()->dispatcher.live().engine.stop();
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(register_projector(), QLM_ERR_INTERNAL);
    EXPECT_STREQ(qlm_last_error(), "publish the screen topology: the live thread is not running");
  }
  EXPECT_TRUE(core.handle()->screens.lock()->empty());
}

TEST_F(RenderApi, AnUnknownResourceIsExplained) {
  QlmResourceData data{};
  EXPECT_EQ(qlm_resource_get(core.handle(), 0xab, &data), QLM_ERR_NOT_FOUND);
  // The id is written out as all 16 hexadecimal digits of a 64-bit number.
  EXPECT_THAT(qlm_last_error(), testing::HasSubstr("0x00000000000000ab"));
}

TEST(ScreenResolve, PrefersTheIdentityHashToTheName) {
  const QlmScreenRecord saved{.edid_hash = {1}, .has_edid_hash = 1, .name = "Hall"};
  // The first screen matches the saved one by name only and the second by hash only, so index 1
  // shows that the hash decides.
  const std::array<QlmScreenRecord, 2> attached{{{.name = "Hall"}, {.edid_hash = {1}, .has_edid_hash = 1}}};
  std::int32_t index = -1;
  // A null list is accepted as empty when the count is 0, but refused when the count promises two
  // screens.
  EXPECT_EQ(qlm_screen_resolve(&saved, nullptr, 0, &index), QLM_ERR_NOT_FOUND);
  EXPECT_EQ(qlm_screen_resolve(&saved, nullptr, 2, &index), QLM_ERR_INVALID_ARG);
  EXPECT_EQ(qlm_screen_resolve(&saved, attached.data(), 2, &index), QLM_OK);
  EXPECT_EQ(index, 1);
}

}  // namespace
}  // namespace qlm_test
