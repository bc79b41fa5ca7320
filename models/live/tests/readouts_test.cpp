/*
 * Checks the small readouts around the live view: video times, the next take, the stage message,
 * the wall's pill and button, and the playlist switcher. Inputs are plain values or messages built
 * from text, and the time is passed in as a number or moved by hand through ManualScheduler, so
 * edges can be tested to the nanosecond. Most checks compare the exact words shown, so a change of
 * wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "models/live/playlists/playlist_switcher.h"
#include "models/live/readouts/next_take_readout.h"
#include "models/live/readouts/stage_message_text.h"
#include "models/live/readouts/video_texts.h"
#include "models/live/wall/wall_pill.h"
#include "platform/clock_text.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using qlm_test::message;

constexpr std::uint64_t second = nsPerSecond;

TEST(VideoPlayhead, MovesWithTheClockInsideItsClip) {
  VideoPlayhead clip{.playing = true,
                     .positionNs = 5 * second,
                     .asOfNs = 100 * second,
                     .inPointNs = 2 * second,
                     .endNs = 22 * second,
                     .end = VideoEnd::next};
  // A clock reading earlier than asOfNs leaves the position where it was, rather than running it
  // backwards or wrapping round.
  EXPECT_EQ(clip.positionNsAt(0), 5 * second);
  // Seven seconds after asOfNs the position is 12 s, which is 10 s into a clip that runs from 2 s
  // to 22 s, hence one half.
  EXPECT_EQ(clip.fraction(107 * second), 0.5);
  // The clip counts as ending soon from exactly 10 s before its end; one nanosecond earlier it
  // doesn't.
  EXPECT_FALSE(clip.isSoon(107 * second - 1));
  EXPECT_TRUE(clip.isSoon(107 * second));
  EXPECT_EQ(VideoTime::onAir(clip, 107 * second), "−0:10 · →");
  // Long past its end, the clip stays at zero left.
  EXPECT_EQ(VideoItem::queueMeta({}, {}, clip, 999 * second), "Video · −0:00 left");

  clip.looping = true;
  clip.end = VideoEnd::loop;
  clip.rate = 2;
  // Ten seconds at double rate play 20 s, the whole length from in point to end, so the loop comes
  // back to 5 s.
  EXPECT_EQ(clip.positionNsAt(110 * second), 5 * second);
  // A looping clip shows its full length of 20 s, not the 17 s left from its position.
  EXPECT_EQ(VideoItem::queueMeta({}, {}, clip, 0), "Video · 0:20 · ↻");
  clip.endNs.reset();
  // Without an end there is nothing to wrap at, so the same 20 s lead from 5 s to 25 s, and no
  // time left can be told.
  EXPECT_EQ(clip.positionNsAt(110 * second), 25 * second);
  EXPECT_FALSE(VideoTime::onAir(clip, 0));
}

TEST(VideoItem, DescribesTrimmedItemsAndWhereTheyPlay) {
  const auto trimmed = message<pb::PlaylistItem::MediaItemRef>(
      "in_point_ns: {} out_point_ns: {} end: END_ACTION_LOOP", 10 * second, 90 * second);
  // The out point of 90 s lies past the 70 s the file lasts, so the item plays from 10 s to 70 s,
  // one minute.
  EXPECT_EQ(VideoItem::meta(trimmed, 70 * second), "1:00 · ↻");
  // With no length known only the glyph of the end is left, and an unset end reads as hold.
  EXPECT_EQ(VideoItem::meta({}, 0), "■");

  // Each {} is filled from the arguments, while the spaced braces stay as an empty playback
  // message.
  const auto playing = [](const char* kind, const char* mediaKind = "VIDEO") {
    return LiveLayerSnapshot{
        .playhead = VideoPlayhead::from(message<pb::LiveStateChanged::LayerState>(
            "kind: LAYER_KIND_{} media: 7 media_kind: MEDIA_KIND_{} playback { }", kind, mediaKind))};
  };
  // Media 7 plays on both layers and the slide layer wins, though it comes second in the list.
  EXPECT_EQ(VideoItem::onAir(7, {playing("ANNOUNCEMENT"), playing("SLIDE")})->label, "● AUDIENCE");
  // An image on the slide layer is no video playing, so the announcement layer answers instead.
  EXPECT_EQ(VideoItem::onAir(7, {playing("ANNOUNCEMENT"), playing("SLIDE", "IMAGE")})->label, "● LOBBY");
  EXPECT_FALSE(VideoItem::onAir(8, {playing("SLIDE")}));
}

TEST(NextTakeReadout, WordsBothLayersOrTheNextItem) {
  // A layer missing from the take holds, and a transition without a duration reads as a cut.
  // Durations round to hundredths and lose trailing zeros: 999999999 ns gives 1s, and 1094999999
  // ns stays just under the step to 1.1s.
  for (const auto& [take, words] :
       {std::pair{"words { kind: TRANSITION_KIND_DISSOLVE duration_ns: 500000000 }",
                  "Next: words Blend 0.5s · background holds"},
        {"words { kind: TRANSITION_KIND_STINGER } background { kind: TRANSITION_KIND_PUSH duration_ns: "
         "999999999 }",
         "Next: words cut · background Push 1s"},
        {"next_item: true words { kind: TRANSITION_KIND_WIPE duration_ns: 1094999999 }",
         "Next item: Wipe 1.09s"}}) {
    EXPECT_EQ(NextTakeReadout::text(message<pb::NextTake>(take)), words);
  }
}

TEST(StageMessageText, RoundsWhatIsLeftUp) {
  auto note = message<pb::StageMessage>("text: 'Wrap up'");
  EXPECT_EQ(StageMessageText::chip(note, second), "Stage: Wrap up · until cleared");
  note.set_until_ns(30 * second);
  EXPECT_EQ(StageMessageText::left(note, 0), "0:30");
  // One nanosecond left still shows as a second, so 0:00 appears only when the time is up.
  EXPECT_EQ(StageMessageText::left(note, 30 * second - 1), "0:01");
  // A message past its time stays at zero instead of wrapping below it.
  EXPECT_EQ(StageMessageText::left(note, 31 * second), "0:00");
}

TEST(WallPill, CountsScreensAndShowsAnUnpluggedOneAsAFault) {
  const std::vector<OutputRow> rows{
      {.kind = pb::OUTPUT_KIND_STREAM, .connection = OutputConnection::headless},
      {.kind = pb::OUTPUT_KIND_ANNOUNCEMENT,
       .connection = OutputConnection::disconnected,
       .screenName = "Projector",
       .standingInOn = "Built-in Display"}};
  const WallPill onAir = WallPill::pill(LiveOverride::none, false, true, rows);
  // The headless stream counts as carrying and the unplugged output doesn't, even though another
  // display stands in for it.
  EXPECT_EQ(onAir.countText(), "1 / 2");
  EXPECT_EQ(onAir.tone(), WallTone::held);
  const WallPill off = WallPill::pill(LiveOverride::blank, true, false, rows);
  // Off air, blank and frozen both give way to dark, and the unplugged output is no fault.
  EXPECT_EQ(off, (WallPill{WallState::dark, 1, 2}));
  EXPECT_EQ(off.countText(), "2 SCREENS");
  EXPECT_EQ(WallPill::pill(LiveOverride::logo, true, true, {}).state, WallState::noScreens);
  EXPECT_EQ(WallPill::menu(rows)[0].title, "Stream (no screen) · running");
  EXPECT_EQ(WallPill::menu(rows)[1].title,
            "Lobby on Projector · unplugged · showing on This computer's screen instead");
  // Part seconds are dropped, not rounded: 3600.9 s is still one hour.
  EXPECT_EQ(wallElapsedText(Seconds(3600.9)), "1:00:00");
  EXPECT_FALSE(wallElapsedText(Seconds(-1)));
}

TEST(WallAct, FollowsTheWallAndWhichPlaylistsAreOpenAndLive) {
  using enum WallState;
  // Each case gives the state, the open playlist, the live playlist and the act expected; 0 is no
  // playlist.
  const std::tuple<WallState, int, int, WallAct> cases[] = {
      {dark, 0, 0, WallAct::showLogo},       {dark, 7, 0, WallAct::goLive},
      {logo, 7, 7, WallAct::hideLogo},       {logo, 7, 0, WallAct::goLive},
      {logo, 7, 8, WallAct::switchPlaylist}, {live, 7, 8, WallAct::switchPlaylist},
      {live, 7, 0, WallAct::goDark},         {live, 0, 8, WallAct::goDark}};
  for (const auto& [state, open, running, act] : cases) EXPECT_EQ(wallActFor(state, open, running), act);
}

TEST(WallActArm, NeedsASecondPressForTheSamePlaylistInTime) {
  ManualScheduler clock;
  WallActArm arm(clock);
  EXPECT_FALSE(arm.press(WallAct::goDark, 7));
  // Another playlist is a new first press, so this arms again for 8 instead of confirming 7.
  EXPECT_FALSE(arm.press(WallAct::goDark, 8));
  clock.advance(Seconds(1.5));
  EXPECT_EQ(arm.remaining(), 0.5);
  clock.advance(Seconds(1.5));
  EXPECT_FALSE(arm.armed());
  // The three seconds ran out, so this press arms afresh, and the one 2.9 s later confirms it.
  EXPECT_FALSE(arm.press(WallAct::goDark, 8));
  clock.advance(Seconds(2.9));
  EXPECT_EQ(arm.press(WallAct::goDark, 8), WallAct::goDark);

  arm.press(WallAct::goDark, 8);
  // An act that needs no second press goes through at once and drops the pending one.
  EXPECT_EQ(arm.press(WallAct::showLogo, 8), WallAct::showLogo);
  EXPECT_FALSE(arm.armed());
}

TEST(PlaylistSwitcher, StoresFiveRecentPlaylistsAndReadsAroundRubbish) {
  // Zero and the second 7 are skipped before counting to five, so 6 is the one cut off.
  EXPECT_EQ(PlaylistSwitcher::formatRecentPlaylists({7, 0, 9, 7, 3, 4, 5, 6}), "7,9,3,4,5");
  // Empty, non-numeric, zero, negative and space-led entries are dropped, as is a number too big
  // for 64 bits. A plus sign is accepted, and repeats are kept, unlike when formatting.
  EXPECT_EQ(PlaylistSwitcher::parseRecentPlaylists("12,,x,0, 4,+5,-1,99999999999999999999,12"),
            (PlaylistIds{12, 5, 12}));
}

TEST(PlaylistSwitcher, ListsRecentPlaylistsFirstAndKeepsTheirDigitsWhenFiltered) {
  constexpr std::uint32_t sunday = 20'338;
  const std::vector<PlaylistSummary> playlists{
      {4, "Harvest", sunday}, {7, "Youth", 20}, {8, "Evening", 20}, {2, "Harvest supper", 0}};
  const auto rows = [&](const QString& query) {
    // Playlist 9 is among the recent ones but not in the list, so it must get no row. Today is the
    // Wednesday before the Sunday.
    return PlaylistSwitcher::switcherRows(query, {9, 4, 9}, playlists, {.showing = 4, .today = sunday - 4});
  };
  EXPECT_EQ(rows("").at(1).playlist, 8);
  // The query is trimmed and ignores case. The second match keeps digit 4, its place in the
  // unfiltered list, rather than moving up to 2.
  EXPECT_EQ(rows(" harvest "), (std::vector<PlaylistSwitcherRow>{
                                   {4, "Harvest", "Sun 7 Sept · This Sunday", true, false, 1, false},
                                   {2, "Harvest supper", "", false, false, 4, true}}));
  // The date text is searched as well as the name.
  EXPECT_EQ(rows("SEPT").size(), 1);
}

TEST(PlaylistSwitcher, TellsDatesRelativeToAWednesday) {
  constexpr int wednesday = 20'243;
  // Weeks round up in both directions, so 12 days ahead and 8 days back are both two weeks. Years
  // go by the calendar: 300 days back is less than a year but falls in the previous one.
  for (const auto& [offset, text] : {std::pair{0, "Today"},
                                     {5, "Next Monday"},
                                     {12, "In 2 weeks"},
                                     {56, "Later this year"},
                                     {800, "In 2 years"},
                                     {-1, "Last Tuesday"},
                                     {-7, "A week ago"},
                                     {-8, "2 weeks ago"},
                                     {-56, "Earlier this year"},
                                     {-300, "Last year"}}) {
    EXPECT_EQ(PlaylistSwitcher::whenText(wednesday + offset, wednesday), text);
  }
}

}  // namespace
}  // namespace qlm
