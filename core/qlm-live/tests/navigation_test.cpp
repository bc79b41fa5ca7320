/*
 * Drives the engine through its commands on the test's own thread and checks which slide is live,
 * what is reported as next and how each take moves there. Commands change the position, and the
 * result is read back from the published snapshot and the latest LiveStateChanged. Later cases
 * leave the plan for a single song or a passage and come back to it, edit the playlist under a
 * live slide, and let the clock make the move. Time passes only where a test calls pass().
 */
#include <gmock/gmock.h>

#include "core/qlm-live/tests/live_rig.h"

namespace qlm_live::test {
namespace {

using namespace command;
using Navigation = LiveRig;

// Three verses, each paired with its reference at the same place in the second list. The index
// picks the verse to show first, so 0 to 2 are valid and 3 is refused.
ShowPassage passage(std::size_t index) {
  return {
      std::make_shared<const std::vector<ResolvedSlide>>(std::vector{slide("v1"), slide("v2"), slide("v3")}),
      {{"kjv", 43, 3, 1, 1}, {"kjv", 43, 3, 2, 2}, {"kjv", 43, 3, 3, 3}},
      index};
}

TEST_F(Navigation, StepsOverWhatCannotBePlayedAndStopsAtTheEnds) {
  // Items 0, 2 and 4 have no slides, which leaves 1 and 3 as the places a move can land.
  run(GoLive{
      playlist({placeholder(), song(1, {"a", "b"}), song(2, {}), song(3, {"c", "d"}), placeholder()})});
  EXPECT_EQ(report().position, std::nullopt);
  EXPECT_EQ(report().next_slide, (Position{1, 0}));
  EXPECT_EQ(report().next_item_index, std::nullopt);
  EXPECT_EQ(wall(), "");

  // The moves run in sequence, each from where the last one ended. GoTo{2,9} slides forward from
  // the empty item 2 to item 3 and takes its last slide, since there is no slide 9. GoTo{4,0}
  // finds nothing playable after it and falls back to item 3. An ItemTarget past the end lands
  // there too instead of being refused.
  const std::pair<LiveCommand, const char*> moves[] = {{Next{}, "a"},
                                                       {Previous{}, "a"},
                                                       {Next{}, "b"},
                                                       {Next{}, "c"},
                                                       {Previous{}, "b"},
                                                       {NextItem{}, "c"},
                                                       {NextItem{}, "c"},
                                                       {Next{}, "d"},
                                                       {Next{}, "d"},
                                                       {PreviousItem{}, "a"},
                                                       {GoTo{2, 9}, "d"},
                                                       {GoTo{0, 0}, "a"},
                                                       {GoTo{4, 0}, "c"},
                                                       {Trigger{slide("b").slide}, "b"},
                                                       {Trigger{ItemTarget{99}}, "c"}};
  for (const auto& [move, words] : moves) {
    const auto applied = run(move);
    EXPECT_EQ(wall(), words) << command_name(move);
    // Moves that stay on the same slide are held to this as well: the reply must name the snapshot
    // that was reported last.
    EXPECT_EQ(applied.snapshot_seq, report().snapshot_seq);
    EXPECT_EQ(applied.position, scene().position);
  }
  EXPECT_EQ(report().next_item_index, std::nullopt);
  EXPECT_EQ(report().on_air->next_slide_index, 1);
  EXPECT_EQ(report().on_air->source, SlideSource{SongId{3}});
}

TEST_F(Navigation, RefusalsPublishNothing) {
  // With no playlist loaded the same command gives another reason than it does below with three
  // items.
  EXPECT_EQ(refusal(GoTo{5}), "the live playlist has no item 5: no playlist is live, or it is empty");
  start({song(1, {"a"}), song(2, {"b"}), song(3, {"c"})});
  // Taken after the slide is live, so the comparison at the end covers the four refusals in
  // between.
  const auto seq = scene().seq;
  EXPECT_EQ(refusal(GoTo{5}), "the live playlist has no item 5: it has 3, numbered 0 to 2");
  EXPECT_THAT(refusal(Trigger{SlideId{9}}),
              testing::StartsWith("the live playlist does not contain that slide"));
  EXPECT_EQ(refusal(SetLivePlaylist{plan_id}), "SetLivePlaylist is not implemented by the live thread yet");
  EXPECT_THAT(refusal(passage(3)), testing::HasSubstr("past the end of its passage"));
  EXPECT_EQ(scene().seq, seq);
}

TEST_F(Navigation, NextRevealsStepsWithoutLayingThemOutAgain) {
  ResolvedItem points = song(1, {"title", "after"});
  points.slides[0].elements = {box("title"), box("one"), box("two")};
  // Each number is the step from which the box at that place is shown: the title at once, "one"
  // after one Next and "two" after the second.
  points.slides[0].element_steps = {0, 1, 2};
  points.slides[0].build_steps = 2;
  start({points});
  EXPECT_EQ(wall(), "title");
  // Held across the next step, to compare with the title's text once "one" has joined it.
  const auto title = layer(LayerKind::Slide).text->elements[0].text;

  run(Next{});
  EXPECT_EQ(wall(), "title|one");
  EXPECT_EQ(layer(LayerKind::Slide).text->elements[0].text, title);
  EXPECT_EQ(std::pair(report().build_step, report().build_steps), std::pair(1U, 2U));
  run(Next{});
  // Both steps are used up by now, so this Next leaves the slide.
  run(Next{});
  EXPECT_EQ(wall(), "after");
  run(Previous{});
  // Going back enters the slide fully built, and the next Previous takes away one step.
  EXPECT_EQ(wall(), "title|one|two");
  run(Previous{});
  EXPECT_EQ(wall(), "title|one");
}

TEST_F(Navigation, ChoosesEachTakesTransitionsAndReleasesThemWhenDone) {
  constexpr Transition wipe{TransitionKind::Wipe, 300 * millisecond_ns};
  constexpr Transition zoom{TransitionKind::Zoom, 700 * millisecond_ns};
  ResolvedItem hymn = song(2, {"b", "c", "d"});
  // Three sources compete: the item's own moments, the transition on each slide, and the style
  // given with the command.
  hymn.moments = ItemMoments{.background = {wipe}, .next_item = {zoom}};
  hymn.background = Rgba{1, 0, 0, 1};
  // Differs from the item's background, so the move from "b" to "c" changes the background within
  // the item.
  hymn.slides[1].background = Rgba{0, 1, 0, 1};
  for (ResolvedSlide& each : hymn.slides) each.transition = dissolve;
  start({song(1, {"a"}), hymn});

  // Entering the hymn crosses into a new item, so its next_item moment wins over the dissolve set
  // on the slide, for words and background alike.
  EXPECT_EQ(report().next_take->words, zoom);
  EXPECT_TRUE(report().next_take->next_item);
  run(Next{});
  EXPECT_EQ(layer(LayerKind::Background).transition->transition, zoom);
  EXPECT_EQ(words_of(layer(LayerKind::Slide).transition->outgoing.text), "a");

  // Inside the item the changed background uses the background moment.
  EXPECT_EQ(report().next_take->background, wipe);
  run(Next{TakeStyle::Slow});
  // Slow overrides both the wipe and the slide's 500 ms dissolve with a dissolve of one second.
  EXPECT_EQ(layer(LayerKind::Slide).transition->transition,
            (Transition{TransitionKind::Dissolve, second_ns}));
  // The transition is still held one nanosecond before its second is up and is released exactly at
  // the end, together with the outgoing picture.
  pass(second_ns - 1);
  EXPECT_TRUE(layer(LayerKind::Background).transition);
  pass(1);
  EXPECT_FALSE(layer(LayerKind::Background).transition);

  run(Next{TakeStyle::Cut});
  EXPECT_FALSE(layer(LayerKind::Slide).transition);
}

TEST_F(Navigation, AVideoBackgroundRunsOnAndIsBridgedByTheOldPicture) {
  ResolvedItem first = song(1, {"a"});
  first.background = Rgba{1, 0, 0, 1};
  ResolvedItem second = song(2, {"b", "c"});
  second.background = MediaBackground{MediaId{5}, 0.25F};
  second.media_kinds[MediaId{5}] = MediaKind::Video;
  start({first, second});

  run(Next{});
  const LayerSlot started = layer(LayerKind::Background);
  // A video needs time to deliver its first frame, so the old picture may be held for up to two
  // seconds.
  EXPECT_EQ(started.transition->hold_ns, 2 * second_ns);
  EXPECT_EQ(started.framing->dim, 0.25F);
  // The next slide shares this video, so no background change is announced.
  EXPECT_EQ(report().next_take->background, std::nullopt);
  // Long enough for both the hold and the transition to be over.
  pass(3 * second_ns);
  run(Next{});
  // Equal content means the take left the running video alone.
  EXPECT_EQ(layer(LayerKind::Background).content, started.content);
  EXPECT_FALSE(layer(LayerKind::Background).transition);
}

TEST_F(Navigation, FollowsItsItemThroughEdits) {
  const auto a = song(1, {"a"}), b = song(2, {"b1", "b2", "b3"}), c = song(3, {"c"});
  start({a, b, c});
  // Puts "b3" live, the third slide of the second item.
  run(GoTo{1, 2});

  // The position follows the song and not the index: song 2 moves to item 0 and then to item 2,
  // still at slide 2.
  EXPECT_EQ(run(FollowPlaylist{playlist({b, c, a})}).position, (Position{0, 2}));
  EXPECT_EQ(run(FollowPlaylist{playlist({c, a, b})}).position, (Position{2, 2}));
  // The edited song has two slides, so slide index 2 is pulled back to 1.
  EXPECT_EQ(run(FollowPlaylist{playlist({c, song(2, {"new1", "new2"}), a})}).position, (Position{1, 1}));
  EXPECT_EQ(wall(), "b3") << "an edit waits for the next take";
  // Steps from the corrected index 1 to 0, which is why "new1" appears and not "new2".
  run(Previous{});
  EXPECT_EQ(wall(), "new1");

  // Removing the live item clears the position but leaves the wall as it is. Item 1 now stands
  // where the removed one was, so Next continues there.
  EXPECT_EQ(run(FollowPlaylist{playlist({c, a})}).position, std::nullopt);
  EXPECT_EQ(wall(), "new1");
  EXPECT_EQ(report().next_item_index, 1);
  run(Next{});
  EXPECT_EQ(wall(), "a");

  const auto seq = scene().seq;
  // A playlist with another id is not the live one, so the reply carries the old sequence number.
  EXPECT_EQ(run(FollowPlaylist{playlist({b}, PlaylistId{5})}).snapshot_seq, seq);
}

TEST_F(Navigation, ARepeatedSongKeepsItsOwnPlace) {
  const auto chorus = song(1, {"chorus"});
  start({chorus, song(2, {"b"}), chorus, song(3, {"c"})});
  run(GoTo{2});
  // The second chorus was live at index 2. After the edit the choruses sit at 1 and 3, equally far
  // from 2, so the right one is found by being the second of its kind.
  EXPECT_EQ(run(FollowPlaylist{playlist({song(4, {"d"}), chorus, song(2, {"b"}), chorus})}).position,
            (Position{3, 0}));
}

TEST_F(Navigation, AStraySongHandsBackToTheEditedPlan) {
  start({song(1, {"a", "b"})});
  run(Next{});
  run(RunSong{playlist({song(8, {"first"})}, {})});
  // A second stray song replaces the first, and the place in the plan must survive both.
  run(RunSong{playlist({song(9, {"x", "y"})}, {})});
  EXPECT_EQ(report().song_id, SongId{9});
  EXPECT_TRUE(report().off_plan);
  EXPECT_FALSE(report().live_playlist);
  EXPECT_EQ(report().on_air->item_index, std::nullopt);

  // The edit reaches the plan that is waiting, whose live song moves from item 0 to item 1.
  run(FollowPlaylist{playlist({song(2, {"new"}), song(1, {"a", "b"})})});
  // Goes from "x" to "y", the stray song's last slide.
  run(Next{});
  run(Blank{true});
  // The stray song is used up, so this returns to the slide that was live before it, "b", at its
  // new position. The take also lifts the black cover.
  EXPECT_EQ(run(Next{}).position, (Position{1, 1}));
  EXPECT_EQ(wall(), "b");
  EXPECT_EQ(scene().cover, Cover::None);
  EXPECT_EQ(report().live_playlist, plan_id);
  EXPECT_FALSE(report().off_plan);
}

TEST_F(Navigation, APassageIsWalkedAndThenReturnsToThePlan) {
  start({song(1, {"a", "b"})});
  run(passage(1));
  EXPECT_EQ(wall(), "v2");
  EXPECT_TRUE(report().off_plan);
  // The next step is another verse, which has no position in the playlist. On the last verse the
  // report names the plan's slide again.
  EXPECT_EQ(report().next_slide, std::nullopt);
  EXPECT_EQ(report().on_air->next_slide_index, 2);

  run(Next{});
  EXPECT_EQ(report().on_air->source, SlideSource(ScriptureRef{"kjv", 43, 3, 3, 3}));
  EXPECT_EQ(report().next_slide, (Position{0, 0}));
  run(Next{});
  EXPECT_EQ(wall(), "a");

  run(passage(0));
  // The second walk begins over "a". Once its verse is cleared, Next does not go to "v2" or back
  // to "a" but on to "b".
  run(ClearLayer{LayerKind::Slide});
  run(Next{});
  EXPECT_EQ(wall(), "b") << "a verse that left the wall ends its walk";
}

TEST_F(Navigation, ATimedVideoMovesOnAtItsOutPointUnlessPaused) {
  // Plays from second 1 to second 6, so it ends after 5 seconds although the file lasts 60.
  const MediaItemRef file{
      .media = MediaId{4}, .in_point_ns = second_ns, .out_point_ns = 6 * second_ns, .end = EndAction::Next};
  start({video(file, 60 * second_ns), song(1, {"a"})});
  EXPECT_EQ(report().layers[2].media->end, EndAction::Next);

  pass(4 * second_ns);
  run<reply::Playback>(MediaTransport{Play{false}});
  // Four seconds have been played. The minute spent paused does not count, so one more second
  // after resuming completes the five.
  pass(60 * second_ns);
  EXPECT_EQ(scene().position->item, 0);
  run<reply::Playback>(MediaTransport{Play{true}});
  pass(second_ns);
  EXPECT_EQ(wall(), "a");
}

TEST_F(Navigation, TheAnnouncementRollAdvancesOnItsInterval) {
  const auto roll = playlist({song(1, {"n1", "n2"})}, PlaylistId{5});
  const auto shown = [&] { return wall(LayerKind::Announcement); };
  // Without looping the roll stays on "n2" after 20 seconds; with looping it is back at "n1". The
  // second round also shows that loading again starts from the first slide.
  for (const bool looping : {false, true}) {
    // The interval is in milliseconds, so 10'000 matches the ten seconds passed below.
    run(SetAnnouncementPlaylist{roll->playlist, 10'000, looping});
    run(LoadAnnouncementPlaylist{roll});
    pass(9 * second_ns);
    EXPECT_EQ(shown(), "n1");
    pass(second_ns);
    EXPECT_EQ(shown(), "n2");
    pass(10 * second_ns);
    EXPECT_EQ(shown(), looping ? "n1" : "n2");
  }
  // The roll has its own place and does not give the main playlist a position.
  EXPECT_EQ(scene().position, std::nullopt);

  run(AnnouncementStop{});
  EXPECT_TRUE(layer(LayerKind::Announcement).is_empty());
  run(AnnouncementNext{});
  pass(60 * second_ns);
  EXPECT_EQ(shown(), "n1") << "a step by hand does not start the roll again";
}

}  // namespace
}  // namespace qlm_live::test
