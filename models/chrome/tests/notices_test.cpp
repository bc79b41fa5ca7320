/*
 * Drives the toast and status strip models with a hand-moved clock and compares what a user would
 * read. The strip's tests parse protobuf text into events, apply them in order and read the chip
 * texts back, so each expectation rests on the events sent before it. Undo callbacks count their
 * runs, which shows both a lost undo and a repeated one.
 */
#include <gmock/gmock.h>

#include "models/chrome/status_strip_model.h"
#include "models/chrome/toast_model.h"
#include "tests/support/models/model_test.h"

namespace qlm {
namespace {

using qlm_test::message;
using testing::ElementsAre;

TEST(Toasts, AReplacedToastLosesItsTimersAndItsUndo) {
  ManualScheduler clock;
  ToastModel toast(clock);
  int undone = 0;
  toast.show({.name = "First", .undo = [&] { undone += 100; }});
  // A toast with an undo lasts 5 seconds, so the first is still showing when the next replaces it.
  clock.advance(Seconds(4));
  toast.show({.lead = "Added to", .name = " Sunday\n", .undo = [&] { ++undone; }});
  // A blank name returns before the timer and the undo are touched, so the Sunday toast goes on as
  // it was.
  toast.show({.name = "  "});

  // 5.1 seconds falls after the lifetime of 5 but before the fade ends at 5.2: the toast is
  // leaving, yet still current and undoable.
  clock.advance(Seconds(5.1));
  EXPECT_EQ(toast.current()->text(), "Added to Sunday");
  EXPECT_TRUE(toast.isLeaving());
  toast.undo();
  // The first call used the undo up, so this one does nothing. A count of 1 also shows that the
  // first toast's undo, worth 100, never ran.
  toast.undo();
  EXPECT_EQ(undone, 1);

  toast.showAdded("Amazing Grace");
  // Without an undo the toast is gone after 2.2 + 0.2 = 2.4 seconds.
  clock.advance(Seconds(2.5));
  EXPECT_FALSE(toast.current());
}

class StatusStrip : public qlm_test::ModelTest {
 protected:
  void hear(std::string_view event) { strip.apply(message<pb::Event>(event)); }

  std::vector<std::string> chips() const {
    std::vector<std::string> texts;
    for (const StatusChip& chip : strip.chips()) texts.push_back(utf8(chip.text));
    return texts;
  }

  StatusStripModel strip{core, clock};
};

TEST_F(StatusStrip, FollowsEachOutputsHealthUntilItIsRemoved) {
  hear(
      "output_topology_changed { outputs { id: 1 name: 'Audience' }"
      " outputs { id: 2 name: 'Stage' screen { name: 'Projector' } } }");
  hear("render_health { output: 1 dropped_frames: 10 }");
  // The rate comes from the two counts and the clock between them: 40 - 10 = 30 frames in 30
  // seconds is 60 a minute.
  clock.advance(Seconds(30));
  hear("render_health { output: 1 dropped_frames: 40 stalled: true sustained_drops: true }");
  EXPECT_THAT(chips(), ElementsAre("Screen “Audience” stalled", "Screen “Stage” unplugged"));
  EXPECT_EQ(strip.outputDots()[1].state, OutputDotState::disconnected);
  EXPECT_DOUBLE_EQ(strip.debug->perOutput.at(1).droppedPerMinute, 60);

  // A topology without outputs takes their chips away, although no report said that the stall had
  // ended.
  hear("output_topology_changed { }");
  EXPECT_THAT(chips(), ElementsAre());
}

TEST_F(StatusStrip, SaysListenLostItsInputUntilAnotherStatusComes) {
  hear("listen_status_changed { status { state: STATE_UNAVAILABLE reason: REASON_NO_INPUT } }");
  EXPECT_THAT(chips(), ElementsAre());
  hear("listen_status_changed { status { state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST } }");
  // This event comes later but its chip stands first, so chips do not follow the order of arrival.
  hear("media_relink_needed { media: 4 }");
  EXPECT_THAT(chips(), ElementsAre("1 media need relinking", "Listen lost its input"));
  EXPECT_EQ(strip.chips()[1].id, StatusStripModel::listenLostChipId);
  hear("listen_status_changed { status { state: STATE_READY } }");
  EXPECT_THAT(chips(), ElementsAre("1 media need relinking"));
  hear("listen_status_changed { status { state: STATE_UNAVAILABLE reason: REASON_INPUT_LOST } }");
  // An event without a status clears the chip just as a ready one does.
  hear("listen_status_changed { }");
  EXPECT_THAT(chips(), ElementsAre("1 media need relinking"));
}

TEST_F(StatusStrip, OnlyAFullQueueIsLeftToItsEvent) {
  // Both refusals have the same kind, so only the message tells the full queue, which shows no
  // chip, from a locked database, which does.
  const auto busy = [](const char* why) { return CommandRefusal::transport({CoreError::Kind::busy, why}); };
  strip.reportRefusal(busy("the live command queue is full; the command was not enqueued and not run"));
  EXPECT_THAT(chips(), ElementsAre());
  strip.reportRefusal(busy("database is locked"));
  EXPECT_THAT(chips(), ElementsAre("Command failed: Core busy: database is locked"));
}

TEST_F(StatusStrip, ACommandStillRunningIsNotCalledFailed) {
  const char* late = "Trigger: the live thread did not answer in time; the command was accepted and still runs";
  strip.reportRefusal(CommandRefusal::transport({CoreError::Kind::pending, late}));
  EXPECT_THAT(chips(), ElementsAre(std::string("Still working: ") + late));
  pb::Response answer;
  answer.set_status(pb::Response::QLM_ERR_PENDING);
  answer.mutable_error()->set_message(late);
  // The same refusal read from a response gives the same text and still one chip, not a second.
  strip.reportRefusal(CommandRefusal::inBand(answer));
  EXPECT_THAT(chips(), ElementsAre(std::string("Still working: ") + late));
}

TEST_F(StatusStrip, ATrashNoticeUndoesOnceOrExpires) {
  int undone = 0;
  strip.reportTrashed(" ", [&] { ++undone; });
  EXPECT_THAT(chips(), ElementsAre("Moved “Untitled” to Trash"));
  strip.performAction(StatusStripModel::trashChipId);
  // The notice's undo is already spent, so the count stays at 1.
  strip.performAction(StatusStripModel::trashChipId);
  strip.reportTrashed("Hymn", [&] { ++undone; });
  // The second notice has expired by now, so its undo is refused and adds nothing to the count.
  clock.advance(Seconds(30.1));
  EXPECT_FALSE(strip.undoTrash());
  EXPECT_EQ(undone, 1);
}

TEST_F(StatusStrip, KeepsOnlyTheLatestSequenceGaps) {
  // Every second number is left out, which makes far more gaps than the one at the end; the last
  // event to arrive carries 998.
  for (int seq = 0; seq < 1000; seq += 2) hear(fmt::format("seq: {}", seq));
  EXPECT_EQ(strip.debug->seqGaps.size(), StatusStripDebugSnapshot::seqGapsKept);
  EXPECT_EQ(strip.debug->seqGaps.back().got, 998U);
}

}  // namespace
}  // namespace qlm

namespace qlm {
namespace {

TEST_F(StatusStrip, ThePhoneChipNamesTheFirstDrivingPhoneAndPublishesOnlyChanges) {
  int publications = 0;
  strip.phoneChip.onChange(&strip, [&] { ++publications; });

  // Wes is connected but not driving, and Dev comes before Eve, so the chip must name Dev.
  const auto driving = qlm_test::message<pb::RemoteStatus>(R"(
      connected { id: "w" name: "Wes" }
      connected { id: "d" name: "Dev" driving: true layer: REMOTE_LAYER_BLUETOOTH slower: true }
      connected { id: "e" name: "Eve" driving: true })");
  strip.setRemote(driving);
  // An equal status publishes nothing, so the count stays at 1.
  strip.setRemote(driving);
  ASSERT_TRUE(strip.phoneChip().has_value());
  EXPECT_EQ(strip.phoneChip()->name, "Dev");
  EXPECT_TRUE(strip.phoneChip()->isSlower());
  EXPECT_EQ(strip.phoneChip()->way->text(), "Bluetooth · slower");
  EXPECT_EQ(publications, 1);

  strip.setRemote(qlm_test::message<pb::RemoteStatus>(R"(connected { id: "w" name: "Wes" })"));
  // The chip went with the status before, when nobody was driving; this one finds it empty and
  // does not publish again.
  strip.setRemote({});
  EXPECT_FALSE(strip.phoneChip().has_value());
  EXPECT_EQ(publications, 2);
}

}  // namespace
}  // namespace qlm
