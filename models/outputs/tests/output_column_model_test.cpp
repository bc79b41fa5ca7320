/*
 * Checks what the output column derives from its fields, using models filled in by hand with no
 * engine behind them. Several tests start from twoScreens, change one field such as watching,
 * outputs or override, and read the derived rows again, so later expectations in a test rest on
 * the changes made before them. The last two tests cover the arithmetic of a video's playhead and
 * the wording of rows that report a problem.
 */
#include "models/outputs/column/output_column_model.h"

#include <gmock/gmock.h>

#include "models/outputs/output_layers.h"
#include "tests/support/qt_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using enum OutputConnection;
using testing::StartsWith;

constexpr auto slide = pb::LAYER_KIND_SLIDE;
constexpr auto background = pb::LAYER_KIND_BACKGROUND;
constexpr auto prop = pb::LAYER_KIND_PROP;

// A hall that carries everything and a stage screen that carries only the background.
OutputColumnModel twoScreens() {
  // The background alone has a playhead, and it loops; the slide and the prop are live without
  // one. No output is chosen in watching, so the tests begin on Hall.
  return {
      .outputs = {{.id = 1, .name = "Hall", .kind = pb::OUTPUT_KIND_AUDIENCE, .layers = everyRoutableLayer},
                  {.id = 2, .name = "Band", .kind = pb::OUTPUT_KIND_STAGE, .layers = layerBit(background)}},
      .liveLayers = {{background, true, "Waves", VideoPlayhead{.layer = background, .looping = true}},
                     {slide, true, "Verse 1"},
                     {prop, true, "Clock"}}};
}

TEST(OutputColumnModel, TheTransportFollowsWhatTheWatchedScreenCarries) {
  OutputColumnModel model = twoScreens();
  EXPECT_EQ(model.transport()->playhead.layer, background);
  // The row is named after the prop, while the fact "loop" fits the looping background, so name
  // and fact need not come from the same layer.
  EXPECT_EQ(model.nowRow().name, "Clock");
  EXPECT_EQ(model.nowRow().fact, "loop");

  // Hall carries the slide, so the slide's playing audio takes over the transport from the
  // background video.
  model.slideAudio = VideoPlayhead{.playing = true, .isSlideAudio = true};
  EXPECT_EQ(model.playPauseKeyState(), PlayPauseKeyState::playing);
  // Band carries only the background, so the transport goes back to the background's video.
  model.watching = 2;
  EXPECT_FALSE(model.transport()->playhead.isSlideAudio);
  // Band is now the sole output and counts as carrying everything despite its narrow mask, so the
  // slide's audio returns to the transport.
  model.outputs.erase(model.outputs.begin());
  EXPECT_TRUE(model.transport()->playhead.isSlideAudio);

  // A blanked wall makes the key idle even though the slide's audio is still marked as playing.
  model.override = LiveOverride::blank;
  EXPECT_EQ(model.playPauseKeyState(), PlayPauseKeyState::idle);
}

TEST(OutputColumnModel, ACountdownTakesTheNowRowAndNamesItUnlessUntitled) {
  OutputColumnModel model = twoScreens();
  model.now = {.title = "Notices", .label = "Welcome", .playlist = "Sunday"};
  EXPECT_EQ(model.nowRow().fact, "last slide");
  EXPECT_EQ(model.advance(), (AdvanceFace{"End", "Sunday", true}));

  // An unnamed countdown takes over the row's value but borrows the slide title for its name, and
  // the "last slide" fact goes away. The time is three seconds past zero.
  model.now.countdown = CountdownPickerRow{.title = CountdownPickerRow::unnamed, .shownNs = -3'000'000'000};
  EXPECT_EQ(model.nowRow().name, "Notices");
  EXPECT_EQ(model.nowRow().fact, "");
  EXPECT_TRUE(std::holds_alternative<CountdownPickerRow>(model.nowRow().value));
  model.now.countdown->title = "Doors";
  EXPECT_EQ(model.nowRow().name, "Doors");

  // Past zero the wall stays at 0:00 unless the countdown is set to hide, in which case there is
  // no fact to tell.
  EXPECT_EQ(CountdownFace::of(*model.now.countdown, {}).fact, "wall holds 0:00");
  model.now.countdown->atZero = pb::COUNTDOWN_AT_ZERO_HIDE;
  EXPECT_EQ(CountdownFace::of(*model.now.countdown, {}).fact, "");
}

TEST(OutputColumnModel, ChipsNameWhatTheBigFrameDoesNotShow) {
  OutputColumnModel model = twoScreens();
  model.stageMessage = "Wrap up";
  // Hall carries all three layers, yet the prop alone gets a chip.
  ASSERT_EQ(model.layerStrip().size(), 1);
  EXPECT_EQ(model.layerStrip()[0].tooltip, "Click to take the prop down.");
  EXPECT_EQ(model.messageRow()->unroutedNote, "not on Hall");

  // From Band the slide gets a chip too, and its tooltip says that it is not routed there. The
  // message row, unrouted on Hall, is routed here.
  model.watching = 2;
  ASSERT_EQ(model.layerStrip().size(), 2);
  EXPECT_EQ(model.layerStrip()[1].tooltip, "Not routed to Band. Click to take the slide down.");
  EXPECT_TRUE(model.messageRow()->isRouted);
  EXPECT_EQ(model.segments()[1].tooltip, "Band carries Background — this is the big frame");

  // With no outputs at all the logo still gets a chip, marked as routed nowhere, while the message
  // row disappears.
  model.outputs.clear();
  model.override = LiveOverride::logo;
  ASSERT_EQ(model.layerStrip().size(), 1);
  EXPECT_EQ(model.layerStrip()[0].unroutedNote, "not routed anywhere");
  EXPECT_EQ(model.messageRow(), std::nullopt);
}

TEST(OutputColumnModel, TheNoticeSaysWhereThePictureWent) {
  // An absent notice is turned into an empty string, so "" below means that nothing is said.
  const auto notice = [](OutputRows rows) {
    return OutputColumnModel{std::move(rows)}.emptyNotice().value_or("").toStdString();
  };
  const OutputRow gone{.name = "TV", .connection = disconnected, .screenName = "TV"};
  const OutputRow moved{
      .name = "Main", .connection = disconnected, .screenName = "Projector", .standingInOn = "Wall"};
  EXPECT_THAT(notice({}), StartsWith("No screens yet"));
  EXPECT_EQ(notice({{.connection = headless}}), "");
  // One connected screen is enough to silence the notice, even while another is unplugged.
  EXPECT_EQ(notice({gone, {.connection = connected}}), "");
  EXPECT_THAT(notice({gone}), StartsWith("TV is unplugged — nothing you present"));
  EXPECT_THAT(notice({moved}),
              StartsWith("Main is saved on Projector, which is unplugged — showing on Wall instead."));
  // With several screens gone the text no longer names them one by one, but still tells where the
  // moved picture is showing.
  EXPECT_THAT(notice({gone, moved}),
              StartsWith("Your screens are unplugged — Main is showing on Wall. Plug"));
}

TEST(VideoTransport, ReadsTowardsTheEndAndSeeksWithinTheClip) {
  VideoTransport video{{.playing = true,
                        .positionNs = 5 * nsPerSecond,
                        .inPointNs = 5 * nsPerSecond,
                        .endNs = 35 * nsPerSecond}};
  // The clip ends at 35 s, so isSoon begins at 20 s, with exactly 15 s left; one nanosecond
  // earlier it is still false.
  EXPECT_FALSE(video.readout(20 * nsPerSecond - 1).isSoon);
  EXPECT_TRUE(video.readout(20 * nsPerSecond).isSoon);
  // A position beyond the end reads as zero time left instead of counting on past it.
  EXPECT_EQ(video.readout(90 * nsPerSecond).time, "−0:00");
  // Targets are held within the clip: -1 and a value that is not a number give the in point at 5
  // s, and 2 gives the end at 35 s.
  EXPECT_EQ(video.seekTarget(-1), 5 * nsPerSecond);
  EXPECT_EQ(video.seekTarget(std::nan("")), 5 * nsPerSecond);
  EXPECT_EQ(video.seekTarget(2), 35 * nsPerSecond);
  // Play does nothing while already playing, whereas toggle asks for a pause.
  EXPECT_EQ(video.press(PlayPauseKey::play), std::nullopt);
  EXPECT_EQ(video.press(PlayPauseKey::toggle), TransportPress(Transport::Play{false}));

  // A looping clip shows its length, 35 - 5 = 30 s, without a minus sign, wherever the playhead
  // is.
  video.playhead.looping = true;
  EXPECT_EQ(video.readout(25 * nsPerSecond).time, "0:30");
  // Without a known end the readout is the position itself, so 7 s reads "0:07" with no in point
  // taken off, and scrubbing is off.
  video.playhead.endNs.reset();
  EXPECT_EQ(video.readout(7 * nsPerSecond).time, "0:07");
  EXPECT_FALSE(video.readout(0).canScrub);
}

TEST(NeedsHandRow, WordsItsProblem) {
  using enum NeedsHandRow::Kind;
  EXPECT_EQ(NeedsHandRow::from({}), std::nullopt);
  // The id holds the media number and ends with the outputs joined by dots, so the same kind of
  // problem on other outputs gets a different id.
  EXPECT_EQ((NeedsHandRow{.kind = mediaMissing, .outputs = {5, 9}, .layer = background, .media = 77}.id()),
            "3-1-77-0-5.9");
  EXPECT_EQ((NeedsHandRow{.kind = layerOffOutput, .layer = slide}.text()), "Slide not on this screen");
  // The 3,599.2 s left are rounded up to 3,600, giving 1:00:00; cutting off the fraction would
  // give 59:59.
  EXPECT_EQ(
      (NeedsHandRow{.kind = countdownStopped, .label = "Doors", .remainingNs = 3'599'200'000'000}.text()),
      "Doors stopped at 1:00:00");
  EXPECT_EQ(NeedsHandRow::clock(-1), "0:00");
}

}  // namespace
}  // namespace qlm_test
