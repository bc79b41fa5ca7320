/*
 * Checks the value mappings against fixed numbers, then runs the saved list and the preview player
 * against the fixture's engine. These two wait with eventually, because list changes and frames
 * reach the models some time after the call that causes them. The player test also moves the
 * fixture's clock by hand to reach the end of a playing.
 */
#include <gmock/gmock.h>

#include "models/outputs/preview_backend.h"
#include "models/transitions/saved_transitions_model.h"
#include "models/transitions/transition_preview_player.h"
#include "models/transitions/transition_tile.h"
#include "platform/main_queue.h"
#include "tests/support/models/model_test.h"
#include "tests/support/qt_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using enum TransitionEffect;
using enum TransitionSpeedChoice;
using enum TransitionDirectionChoice;

TEST(TransitionPick, LeavesOffTheWireWhatItsEffectIgnores) {
  const auto wire = [](TransitionEffect effect) {
    return TransitionPick{effect, slow, up, 0.5F}.transition().ShortDebugString();
  };
  EXPECT_EQ(wire(cut), "kind: TRANSITION_KIND_NONE");
  EXPECT_EQ(wire(zoom), "kind: TRANSITION_KIND_ZOOM duration_ns: 1000000000");
  EXPECT_EQ(wire(push),
            "kind: TRANSITION_KIND_PUSH duration_ns: 1000000000 direction: TRANSITION_DIRECTION_UP");
  EXPECT_THAT(wire(wipe), testing::EndsWith("TRANSITION_DIRECTION_UP softness: 0.5"));
  for (const TransitionEffect effect : allTransitionEffects) {
    const TransitionPick pick{effect, slow, down};
    // A cut puts neither speed nor direction on the wire and reads back as quick and right, so the
    // round trip holds for runsLike but not for ==.
    EXPECT_TRUE(TransitionPick::from(pick.transition()).runsLike(pick));
  }
  EXPECT_EQ(TransitionPick::from({}), (TransitionPick{cut, quick, right}));
  EXPECT_EQ(TransitionPick::from(message<pb::Transition>("kind: TRANSITION_KIND_STINGER")).effect, blend);
  EXPECT_EQ((TransitionPick{slideOver, quick, left}.phrase()), "Slide over left · 0.25s");
}

TEST(TransitionPick, ATieBetweenSpeedsGoesToTheFaster) {
  // 375 ms lies 125 ms from both 250 and 500; one nanosecond more tips it to the slower.
  EXPECT_EQ(nearestSpeed(375'000'000), quick);
  EXPECT_EQ(nearestSpeed(375'000'001), normal);
  EXPECT_EQ(nearestSpeed(750'000'000), normal);
  EXPECT_EQ(nearestSpeed(750'000'001), slow);
}

TEST(TransitionTile, MovesItsCardsAsTheEffectDoes) {
  using Frame = TransitionTileFrame;
  EXPECT_EQ(Frame::at(cut, right, 0.5).incoming.opacity, 1);
  EXPECT_DOUBLE_EQ(Frame::at(throughBlack, right, 0.3).outgoing.opacity, 0.4);
  EXPECT_EQ(Frame::at(wipe, left, 0.25).incoming.clip, QRectF(0.75, 0, 0.25, 1));
  EXPECT_TRUE(Frame::at(wipe, down, -1).incoming.clip.isEmpty());
  EXPECT_EQ(Frame::at(push, up, 0.25).outgoing.offset, QPointF(0, -0.25));
  EXPECT_EQ(Frame::at(push, up, 0.25).incoming.offset, QPointF(0, 0.75));
  // 100 ms is raised to 0.25 s, so a loop lasts 0.6 + 0.25 + 0.6 = 1.45 s. The 0.725 s left over
  // is 0.125 s into the run, which is half of it.
  EXPECT_NEAR(Frame::loopProgress(Seconds(1.45 + 0.725), 100'000'000), 0.5, 1e-9);
}

TEST(TransitionsHelp, SaysWhetherStageScreensAreLeftOut) {
  constexpr std::array kinds{pb::OUTPUT_KIND_STAGE, pb::OUTPUT_KIND_AUDIENCE};
  EXPECT_EQ(TransitionsHelp::stageLine({}), "Every screen runs these.");
  EXPECT_EQ(TransitionsHelp::stageLine(kinds), "Every screen runs these, but Stage always cuts.");
  EXPECT_EQ(TransitionsHelp::stageLine(std::span(kinds).first(1)),
            "Stage always cuts, so these do not show on it.");
}

using TransitionsTest = ModelTest;

TEST_F(TransitionsTest, RenamingKeepsATransitionThatNoPickCanExpress) {
  const auto id = engine
                      .call<pb::UpsertTransitionRequest>(
                          "transition { name: 'Long' transition { kind: TRANSITION_KIND_DISSOLVE "
                          "duration_ns: 3000000000 } }")
                      .transition();
  SavedTransitionsModel model(core);
  model.start();
  EXPECT_FALSE(model.rename(id, " Long "));
  EXPECT_FALSE(model.rename(id, " "));
  ASSERT_TRUE(model.rename(id, " Longer\n"));
  ASSERT_TRUE(eventually([&] { return model.saved->front().name == "Longer"; }));
  EXPECT_EQ(engine.call<pb::ListTransitionsRequest>().transitions(0).transition().duration_ns(),
            3'000'000'000);

  EXPECT_NE(model.save(TransitionPick::builtIn, "  "), 0);
  EXPECT_TRUE(model.remove(id));
  EXPECT_TRUE(
      eventually([&] { return model.saved->size() == 1 && model.saved->front().name == "Blend, 0.5s"; }));
  // The wait above matters: until the list has reloaded, the id would still be found and a request
  // sent.
  EXPECT_FALSE(model.remove(id));
}

TEST_F(TransitionsTest, ThePreviewPlaysToItsEndAndDropsLateFrames) {
  ASSERT_EQ(PreviewBackend::registerWith(core).kind, PreviewBackend::Outcome::Kind::registered);
  TransitionPreviewPlayer player(core, clock);
  const TransitionPreviewSubject subject{ClearingControl::toBlack, TransitionPick::builtIn};
  player.show(subject);
  // The drawing may already have finished, but its result belongs to a run that shutDown has
  // invalidated, so draining the main queue brings no picture.
  player.shutDown();
  drainMainQueue();
  EXPECT_TRUE(player.picture->isNull());

  player.play(subject, {.trigger = MotionTrigger::keyboard});
  EXPECT_FALSE(player.isPlaying());
  ASSERT_TRUE(eventually([&] { return !player.picture->isNull(); }));
  const QImage before = player.picture();

  int changes = 0;
  player.picture.onChange(&player, [&] { ++changes; });
  player.play(subject, {});
  player.show(subject);
  ASSERT_TRUE(player.isPlaying());
  EXPECT_TRUE(eventually([&] {
    // The clock moves while a timer is waiting and stands still while a frame is being drawn, so
    // the playing goes on step by step however long a drawing takes.
    if (clock.pendingCount() > 0) clock.advance(Seconds(0.3));
    return !player.isPlaying();
  }));
  EXPECT_GE(changes, 2);
  EXPECT_EQ(player.picture(), before);
}

}  // namespace
}  // namespace qlm_test
