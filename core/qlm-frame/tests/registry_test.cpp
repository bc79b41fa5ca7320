/*
 * Drives a frame registry and a resource table through their calls and checks what they lend. The
 * registry tests publish a scene and its outputs to a shared snapshot slot, plug in surfaces, then
 * acquire frames or report presentations and drain the health. The resource tests declare a
 * demand, supply or lend media, and check what can still be read as holders let go.
 */
#include "core/qlm-frame/frame_registry.h"
#include "core/qlm-frame/tests/scene_fixture.h"

namespace qlm_frame {
namespace {

using testing::HasSubstr;

class Registry : public SceneFixture {
 protected:
  struct TestClock final : Clock {
    std::uint64_t now = 0;
    std::uint64_t now_ns() const override { return now; }
  };
  struct Reports final : EventSink {
    std::vector<RenderHealth> all;
    void emit(LiveEvent event) override { all.push_back(std::get<RenderHealth>(event)); }
  };

  Registry() {
    registry.attach_snapshot(snapshot);
    registry.attach_clock(clock);
    output.screen = wall;
    show(LayerKind::Background, {.content = SolidContent{white}});
    publish({output});
  }

  // Stores a frozen copy of the scene with exactly these outputs, so later edits to scene or
  // output reach the registry only through another publish.
  void publish(const std::vector<PublishedOutput>& outputs) {
    OutputTopology topology;
    for (const auto& one : outputs) topology.outputs[one.output] = one;
    scene.topology = std::make_shared<const OutputTopology>(topology);
    snapshot->store(std::make_shared<const SceneSnapshot>(scene));
  }

  QlmStatus plug(std::uint64_t id, const ScreenIdentity& screen) {
    return registry.output_register({.output = id, .width = 1920, .height = 1080, .scale = 1}, screen);
  }

  // Gives the loan back before it returns, so repeated calls do not use up the two allowed. The id
  // must be registered and have a loan free.
  QlmFrame next_frame(std::uint64_t id, std::uint64_t target = 0) {
    const QlmFrame* lent = nullptr;
    EXPECT_EQ(registry.frame_acquire(id, target, lent), QLM_OK);
    const QlmFrame frame = *lent;
    registry.frame_release(lent);
    return frame;
  }

  RenderHealth health() {
    Reports reports;
    registry.drain_health(reports);
    EXPECT_EQ(reports.all.size(), 1U);
    return reports.all.at(0);
  }

  const ScreenIdentity wall{.name = "Wall", .position = {1920, 0}};
  std::shared_ptr<SnapshotSlot> snapshot = std::make_shared<SnapshotSlot>();
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  FrameRegistry registry;
};

TEST_F(Registry, LendsAtMostTwoFramesAndKeepsTheirOutput) {
  EXPECT_EQ(registry.output_register({.output = 5, .width = 1, .height = 1, .scale = NAN}, wall),
            QLM_ERR_INVALID_ARG);
  ASSERT_EQ(plug(5, wall), QLM_OK);
  EXPECT_EQ(plug(5, wall), QLM_ERR_BUSY);

  const QlmFrame *first = nullptr, *second = nullptr, *third = nullptr;
  EXPECT_EQ(registry.frame_acquire(6, 0, first), QLM_ERR_NOT_FOUND);
  ASSERT_EQ(registry.frame_acquire(5, 0, first), QLM_OK);
  ASSERT_EQ(registry.frame_acquire(5, 0, second), QLM_OK);
  EXPECT_EQ(registry.frame_acquire(5, 0, third), QLM_ERR_BUSY);
  registry.frame_release(second);
  // The refused third acquire used up no sequence number: the loans took 1 and 2, so this frame is
  // 3.
  EXPECT_EQ(next_frame(5).seq, 3U);
  EXPECT_EQ(first->seq, 1U);

  EXPECT_EQ(registry.output_unregister(5), QLM_ERR_BUSY);
  registry.frame_release(first);
  EXPECT_EQ(registry.output_unregister(5), QLM_OK);
  EXPECT_EQ(registry.output_unregister(5), QLM_ERR_NOT_FOUND);
}

TEST_F(Registry, ASurfaceShowsTheOutputThatBestMatchesItsScreen) {
  PublishedOutput same_place{
      .output = OutputId(2), .screen = ScreenIdentity{.position = wall.position}, .audio = true};
  output.slot = 3;
  publish({output, same_place});
  plug(1, wall);
  // Surface 1 has the name and position of output 1. Surface 2 has the position alone, as output 2
  // does, and audio tells the two apart. Surface 3 has the right name but a hash the output lacks,
  // and gets an empty frame.
  plug(2, {.position = wall.position});
  plug(3, {.edid_hash = qlm_base::Digest{1}, .name = "Wall"});
  EXPECT_EQ(next_frame(1).audio, 0);
  EXPECT_EQ(next_frame(2).audio, 1);
  EXPECT_EQ(next_frame(3).quad_count, 0U);

  EXPECT_EQ(next_frame(1).quad_count, 1U);
  publish({});
  EXPECT_EQ(next_frame(1).quad_count, 0U);
}

TEST_F(Registry, HealthSumsUpEachInterval) {
  plug(1, wall);
  // Drift is presented minus target: 400 - 1000 = -600. Going from 1 to 4 skips 2 and 3, so two
  // gaps, and the repeated 4 adds none. The GPU mean is (1000 + 3000 + 2000) / 3 = 2000 us, or 2
  // ms, and the p99 is the largest sample, 3 ms.
  registry.frame_presented(1, {.seq = next_frame(1, 1000).seq, .presented_ns = 400, .gpu_us = 1000});
  registry.frame_presented(1, {.seq = 4, .dropped = 14, .gpu_us = 3000});
  registry.frame_presented(1, {.seq = 4, .dropped = 14, .gpu_us = 2000});
  const RenderHealth first = health();
  EXPECT_EQ(first.last_drift_ns, -600);
  EXPECT_EQ(first.seq_gaps, 2U);
  EXPECT_EQ(first.gpu_ms, 2);
  EXPECT_EQ(first.gpu_p99_ms, 3);
  EXPECT_FALSE(first.stalled || first.sustained_drops);

  // Dropped frames add up across drains, 14 + 14 + 10 = 38, while the GPU samples start afresh:
  // none came in this interval, so there is no p99.
  registry.frame_presented(1, {.seq = 5, .dropped = 10});
  const RenderHealth second = health();
  EXPECT_TRUE(second.sustained_drops);
  EXPECT_EQ(second.dropped_frames, 38U);
  EXPECT_FALSE(second.gpu_p99_ms);

  registry.frame_presented(1, {.seq = 6, .dropped = 15});
  EXPECT_TRUE(health().stalled);
  EXPECT_TRUE(health().stalled);
}

TEST_F(Registry, AMirrorThatNeverPresentsStallsItsOutputAfterTheWindow) {
  plug(1, wall);
  plug(2, wall);
  plug(3, {.name = "Unused"});
  // Surfaces 1 and 2 show the same output and share one report, and surface 3 matches no output
  // and adds none. Surface 1 presents at each step, so the stall comes from surface 2, silent
  // since time 0. The limit is inclusive: one nanosecond less is no stall.
  for (const auto& [now, stalled] : {std::pair{249'999'989U, false}, {249'999'990U, true}}) {
    clock->now = now;
    registry.frame_presented(1, {.seq = 1});
    EXPECT_EQ(health().stalled, stalled);
  }
}

class Resources : public SceneFixture {
 protected:
  static MediaResource picture(std::uint8_t value) {
    return {.media = MediaId(7),
            .pixels = std::make_shared<const std::vector<std::uint8_t>>(4, value),
            .size = {1, 1}};
  }

  bool serves(std::uint64_t resource) {
    const bool found = table.resource_get(resource).has_value();
    if (found) table.resource_release(resource);
    return found;
  }

  const std::vector<MediaDemand> demand{{MediaId(7), MediaKind::Image}};
  ResourceTable table;
};

TEST_F(Resources, OnlyWhatIsWantedIsSupplied) {
  table.supply(picture(1));
  EXPECT_THAT(table.resource_detail(7), HasSubstr("0x0000000000000007: no atlas page"));
  EXPECT_EQ(table.wanted(demand), demand);
  table.supply({.media = MediaId(7), .kind = MediaKind::Video, .path = "/clip.mp4"});
  EXPECT_FALSE(serves(7));
  EXPECT_THAT(table.resource_detail(7), HasSubstr("as QLM_RES_TEXTURE_RGBA8, and it is not resolved yet"));
  table.supply(picture(1));
  EXPECT_TRUE(table.wanted(demand).empty());
  EXPECT_TRUE(serves(7));
}

TEST_F(Resources, BorrowedBytesOutliveTheDemandUntilTheyAreReleased) {
  table.wanted(demand);
  MediaResource supplied = picture(42);
  // Watches the bytes without owning them. The move into supply gives away the test's only
  // reference, so expiry shows when the table lets go.
  const std::weak_ptr pixels = supplied.pixels;
  table.supply(std::move(supplied));
  const QlmResourceData data = table.resource_get(7).value();
  table.wanted({});
  table.wanted({});
  EXPECT_FALSE(serves(7));
  ASSERT_FALSE(pixels.expired());
  EXPECT_EQ(data.bytes[0], 42);
  table.resource_release(7);
  EXPECT_TRUE(pixels.expired());
}

TEST_F(Resources, LoansNest) {
  std::optional first = table.lend_media(picture(1));
  std::optional second = table.lend_media(picture(2));
  // The second loan keeps the bytes of the first, even after the first ends: the value read is 1,
  // not 2.
  first.reset();
  EXPECT_EQ(table.resource_get(7).value().bytes[0], 1);
  EXPECT_EQ(second->reads(), 1U);
  second.reset();
  EXPECT_FALSE(serves(7));
}

TEST_F(Resources, APageIsServedWhileAnyCopyOfItIsHeld) {
  const auto published = [&] {
    const auto page = std::make_shared<qlm_text::AtlasPage>();
    page->freeze();
    table.publish(page);
    return page;
  };
  auto first = published();
  auto twin = published();
  // Two untouched pages get the same id, so the twin answers for it once the first is gone. The
  // open borrow then keeps the twin alive until its release.
  const std::uint64_t id = first->resource();
  const std::weak_ptr borrowed = twin;
  first.reset();
  EXPECT_EQ(table.resource_get(id).value().len, qlm_text::atlas_bytes);
  twin.reset();
  EXPECT_FALSE(borrowed.expired());
  table.resource_release(id);
  EXPECT_FALSE(serves(id));
}

}  // namespace
}  // namespace qlm_frame
