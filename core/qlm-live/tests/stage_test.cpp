/*
 * Checks what the stage display shows and how countdowns behave. Stage tests add an output with a
 * theme of tokens, drive the engine and read the resolved words or colours from the published
 * stage scene. The StageText cases skip the engine and resolve single boxes against a context
 * filled in by hand. The countdown cases follow one timer through starting, stopping, adjusting
 * and running out, and through the slides that show it. Their expected values depend on the rig's
 * clock, which stands still between calls to pass().
 */
#include <gmock/gmock.h>

#include "core/qlm-live/stage/stage_text.h"
#include "core/qlm-live/tests/live_rig.h"

namespace qlm_live::test {
namespace {

using namespace command;
using Stage = LiveRig;
using Countdowns = LiveRig;

constexpr TimerId countdown{9};
constexpr std::uint64_t minute_ns = 60 * second_ns;

// Sets a length and not a point in time, so the countdown waits with ten minutes left until
// something starts it.
CreateCountdown ten_minutes() { return {countdown, {.deadline = CountdownEdit::Length{10 * minute_ns}}}; }

ResolvedSlide counting(const std::string& name) {
  ResolvedSlide counted = slide(name);
  // Replaces the text box made by slide(); the name then serves for the slide's id and not for its
  // wall text.
  counted.elements = {box(CountdownToken{countdown})};
  return counted;
}

TEST_F(Stage, TellsWhatIsLiveAndWhatComesNext) {
  const OutputId stage =
      add_stage({box(AttributeToken{"kind"}), box(AttributeToken{"next"}), box(NextSlideText{})},
                {box("idle"), box(NextItemTitle{})});
  ResolvedItem hymn = song(1, {"verse", "refrain"});
  hymn.origins.resize(2);
  hymn.slides[1].label = Label{"Chorus"};
  run(GoLive{playlist({hymn, song(2, {"Offering"})})});
  // Nothing has been taken yet, so the idle layout is used, with the first song's title as the
  // next item.
  EXPECT_EQ(stage_words(stage), "idle|verse");

  // The label of the coming slide is shown within an item, and the title of the coming item at its
  // end. On the last slide both next boxes are empty and words_of leaves them out. Blank removes
  // the dot, as the song is no longer seen, and ClearAll brings back the idle layout.
  const std::pair<LiveCommand, const char*> steps[] = {{Next{}, "● Song|Next · Chorus|refrain"},
                                                       {Next{}, "● Song|Next item · Offering|Offering"},
                                                       {Next{}, "● Song"},
                                                       {Blank{true}, "Song"},
                                                       {ClearAll{}, "idle"}};
  for (const auto& [order, words] : steps) {
    run(order);
    EXPECT_EQ(stage_words(stage), words);
  }
}

TEST_F(Stage, AMessageReplacesTheNextRowUntilItsHoldEnds) {
  const OutputId stage = add_stage({box(CurrentSlideText{}), box(NextSlideText{})});
  start({song(1, {"a", "following"})});
  run(SendStageMessage{"Wrap up", StageMessageHold::TenSeconds});
  pass(9 * second_ns);
  // At nine of the ten seconds the message still covers the next row, while the audience wall is
  // untouched. At exactly ten it goes.
  EXPECT_THAT(stage_words(stage),
              testing::AllOf(testing::HasSubstr("Wrap up"), testing::Not(testing::HasSubstr("following"))));
  EXPECT_EQ(wall(), "a");
  pass(second_ns);
  EXPECT_EQ(stage_words(stage), "a|following");
  EXPECT_FALSE(report().stage_message);
}

TEST_F(Stage, CountsAVideoDownAndWarnsNearItsEnd) {
  const OutputId stage = add_stage({box(VideoRemaining{})});
  const auto color = [&] { return scene().stage_scenes.at(stage)->elements[0].key.element.style.color; };
  // 161 seconds read as 02:41. The arrow marks a video that moves on at its end, and the loop sign
  // below marks one that repeats.
  start({video({.media = MediaId{4}, .end = EndAction::Next}, 161 * second_ns),
         video({.media = MediaId{5}, .end = EndAction::Loop}, 45 * second_ns)});
  EXPECT_EQ(stage_words(stage), "02:41 →");
  EXPECT_EQ(color(), white);
  // Leaves ten seconds of the first video, which is inside the warning range.
  pass(151 * second_ns);
  EXPECT_EQ(color(), stage::warning_orange);
  // Completes the 161 seconds, so the second video has just started and shows its full 45.
  pass(10 * second_ns);
  EXPECT_EQ(stage_words(stage), "↻ 00:45");
}

TEST_F(Stage, AClockKeepsItsLastValidReading) {
  const OutputId stage = add_stage({}, {box(ClockToken{"%H:%M"})});
  run(SetWallClock{9, 5, 0});
  // Hour 24 is out of range: the command is still answered as applied, but the reading is dropped
  // and the clock runs on from 09:05.
  run(SetWallClock{24, 0, 0});
  pass(second_ns);
  EXPECT_EQ(stage_words(stage), "09:05");
}

TEST(StageText, VerseMarkersBecomeSuperscriptsOnlyInScripture) {
  const std::vector slides{slide("[16] For é [17] [18] God x[19] so\n[20] loved")};
  const auto text = [&](Attributes attributes) {
    return stage::stage_element_text(
        box(CurrentSlideText{}),
        stage::TokenContext::document({.slides = slides, .index = 0, .attributes = attributes}));
  };
  const StageText marked = text({{"reference", "John 3"}});
  // Two markers are converted, and the space after each becomes a narrow no-break space. The one
  // straight after another marker, the one inside a word and the one after a line break stay as
  // written.
  EXPECT_EQ(marked.text, "¹⁶\u202FFor é ¹⁷\u202F[18] God x[19] so\n[20] loved");
  const InlineStyle dim{.color = white.with_alpha(0.45F)};
  // Offsets count characters and not bytes: "¹⁶", the narrow space, "For é " make nine, so the
  // second marker starts at 9.
  EXPECT_EQ(marked.runs, (std::vector<InlineRun>{{0, 2, dim}, {9, 2, dim}}));
  EXPECT_EQ(marked.align_override, Align::Left);
  // Without a reference the same text passes through unchanged, with no runs and no alignment.
  EXPECT_EQ(text({}), StageText{slides[0].text});
}

TEST(StageText, ACountdownChangesColourAndReadsByItsAudience) {
  // The countdown ends at 600 seconds. At 539 there are 61 left, shown as 01:01 without colour;
  // one nanosecond later less than 61 remain, which rounds down to 01:00 and turns orange. At 690
  // it is 90 seconds over: the at-zero choice decides what the audience reads, while the stage
  // shows +01:30 in red each time.
  const struct {
    std::uint64_t now;
    CountdownAtZero at_zero;
    const char* audience;
    const char* stage;
    std::optional<Rgba> color;
  } cases[] = {
      {539 * second_ns, CountdownAtZero::Hold, "01:01", "01:01", std::nullopt},
      {539 * second_ns + 1, CountdownAtZero::Hold, "01:00", "01:00", stage::warning_orange},
      {690 * second_ns, CountdownAtZero::Hold, "00:00", "+01:30", stage::live_red},
      {690 * second_ns, CountdownAtZero::CountOver, "+01:30", "+01:30", stage::live_red},
      {690 * second_ns, CountdownAtZero::Hide, "", "+01:30", stage::live_red},
  };
  for (const auto& each : cases) {
    const TimerState timer{
        .deadline_ns = 10 * minute_ns, .length_ns = 10 * minute_ns, .running = true, .at_zero = each.at_zero};
    const stage::TokenContext context{.now = each.now, .timers = {{countdown, timer}}};
    const TextElement element = box(CountdownToken{countdown});
    EXPECT_EQ(stage::resolve_token(element, context, stage::Reader::Audience), each.audience);
    const StageText text = stage::stage_element_text(element, context);
    EXPECT_EQ(text.text, each.stage);
    // Text in its default colour has no runs, which stands for no colour here.
    EXPECT_EQ(text.runs.empty() ? std::nullopt : text.runs[0].style.color, each.color);
  }
}

TEST(StageText, APreviewShowsASpentCountdownWholeAndMarksTheLastSlide) {
  const std::vector slides{slide("only")};
  // The deadline lies before the moment it was set, so the countdown is spent; the preview shows
  // its full length instead.
  const TimerState spent{.deadline_ns = 5, .set_at_ns = 9, .length_ns = 10 * minute_ns};
  const auto context =
      stage::TokenContext::document({.slides = slides, .index = 0, .timers = {{countdown, spent}}});
  EXPECT_EQ(stage::stage_element_text(box(CountdownToken{countdown}), context), StageText{"10:00"});
  EXPECT_EQ(stage::stage_element_text(box(NextSlideText{}), context).text, "End of item");
}

TEST_F(Countdowns, HoldWhatIsLeftAndRunAgainOnceSpent) {
  const auto remaining = [&] { return scene().timers.at(countdown).remaining_at(host->now); };
  EXPECT_EQ(refusal(StartTimer{countdown}),
            "no timer with id 9 in the live state; StartTimer with timer 0 creates one");
  run(ten_minutes());
  pass(minute_ns);
  // A minute has passed without a start, so nothing has been used up and no tick was sent.
  EXPECT_EQ(remaining(), 10 * minute_ns);
  EXPECT_TRUE(host->all<TimerTick>().empty());

  const auto seq = run(StartTimer{countdown}).snapshot_seq;
  // Starting a running timer changes nothing, so the sequence number stays. The saves counted
  // below come from the creation and the first start.
  EXPECT_EQ(run(StartTimer{countdown}).snapshot_seq, seq);
  EXPECT_EQ(host->timer_saves, 2);
  pass(7 * minute_ns);
  run(StopTimer{countdown});
  pass(minute_ns);
  run(StartTimer{countdown});
  // Seven minutes ran before the stop and the minute while stopped is not counted, which leaves
  // three.
  EXPECT_EQ(remaining(), 3 * minute_ns);

  // The cast comes before the minus because the constants are unsigned and negating them would
  // wrap. Three minutes less four is one below zero, and a second later 61 seconds.
  run(SetCountdown{countdown, {.add_ns = -static_cast<std::int64_t>(4 * minute_ns)}});
  pass(second_ns);
  EXPECT_EQ(host->all<TimerTick>().back().remaining_ns, -61'000'000'000);
  run(StopTimer{countdown});
  run(StartTimer{countdown});
  // A spent countdown starts again from its length, which the adjustment shortened as well: ten
  // minutes less four.
  EXPECT_EQ(remaining(), 6 * minute_ns);
}

TEST_F(Countdowns, RunWhileTheirSlidesAreOnProgram) {
  run(ten_minutes());
  ResolvedItem welcome = song(1, {"", "", "after"});
  welcome.slides[0] = counting("first");
  welcome.slides[1] = counting("second");
  // Taking the first slide starts the countdown, with no StartTimer sent.
  start({welcome});
  pass(minute_ns);
  run(Next{});
  // The second slide shows the same countdown, so moving between them lets it run on.
  EXPECT_EQ(wall(), "09:00");
  EXPECT_TRUE(scene().on_program(countdown));
  run(GoTo{0, 1});
  EXPECT_EQ(wall(), "10:00") << "taking the same slide again restarts it";

  pass(7 * minute_ns);
  run(Next{});
  EXPECT_FALSE(scene().on_program(countdown));
  // The next slide does not show the countdown, so it stops with three of its ten minutes left,
  // and the operator is told.
  EXPECT_EQ(report().needs_hand.back(), (NeedsHand{.kind = NeedsHand::Kind::CountdownStopped,
                                                   .timer = countdown,
                                                   .remaining_ns = 3 * minute_ns}));
}

TEST_F(Countdowns, KeepCountingOnASlideFromOutsideThePlaylist) {
  run(ten_minutes());
  run(ShowSlide{std::make_shared<ResolvedSlide>(counting("pushed"))});
  run(ShowSlide{std::make_shared<ResolvedSlide>(counting("prop")), {}, LayerKind::Prop});
  pass(5 * second_ns);
  // Both layers show the same timer, so after five seconds they must read alike.
  EXPECT_EQ(wall(), "09:55");
  EXPECT_EQ(wall(LayerKind::Prop), "09:55");
}

}  // namespace
}  // namespace qlm_live::test
