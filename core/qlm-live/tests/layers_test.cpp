/*
 * Sends operator commands through the test rig and checks the scene, the report and the words on
 * the wall. The Wall tests deal with covers, clearing, freezing, seeking and the rows that need a
 * hand, and most build on state left by earlier commands in the same test. The Graphics tests call
 * the geometry and still-picture functions directly, without a rig.
 */
#include <gmock/gmock.h>

#include "core/qlm-live/tests/live_rig.h"

namespace qlm_live::test {
namespace {

using namespace command;
using Wall = LiveRig;
using Kind = NeedsHand::Kind;

TEST_F(Wall, CoversReplaceEachOtherAndTakesLiftThem) {
  run(LoadClearTransitions{{.to_black = dissolve}});
  start({song(1, {"a", "b", "c"})});
  const auto on = [](LayerKind layer) {
    return ShowSlide{std::make_shared<ResolvedSlide>(slide("x")), {}, layer};
  };

  // Each step starts from the cover that the one before it left, so the order matters. Lowering
  // black while the logo is up changes nothing. A slide on Prop leaves the logo but lifts black, a
  // slide on Announcement leaves black, and going live with an empty playlist lifts the logo but
  // not black.
  const std::pair<LiveCommand, Cover> steps[] = {{Blank{true}, Cover::Black},
                                                 {Logo{true}, Cover::Logo},
                                                 {Blank{false}, Cover::Logo},
                                                 {on(LayerKind::Prop), Cover::Logo},
                                                 {Next{}, Cover::None},
                                                 {Logo{true}, Cover::Logo},
                                                 {GoLive{playlist({})}, Cover::None},
                                                 {Blank{true}, Cover::Black},
                                                 {GoLive{playlist({})}, Cover::Black},
                                                 {on(LayerKind::Announcement), Cover::Black},
                                                 {on(LayerKind::Prop), Cover::None}};
  for (const auto& [order, cover] : steps) {
    run(order);
    EXPECT_EQ(scene().cover, cover) << command_name(order);
  }
  // The last step took black down, which uses the same dissolve as putting it up.
  EXPECT_EQ(scene().cover_transition->from, Cover::Black);
  // Also shows that a cut removes the dissolve left over from black.
  run(Logo{true});
  EXPECT_FALSE(scene().cover_transition) << "the logo's transition is a cut";
}

TEST_F(Wall, ClearedWordsFadeFromAnEmptyLayer) {
  run(LoadClearTransitions{{.clear_words = dissolve}});
  ResolvedItem sung = song(1, {"a"});
  // The words need no file, so this cue is the only demand expected below.
  sung.slides[0].audio_cue = MediaId{3};
  start({sung});
  EXPECT_EQ(media_demand(scene()), (std::vector<MediaDemand>{{MediaId{3}, MediaKind::Audio}}));

  run(ClearLayer{LayerKind::Slide});
  // The slot is empty at once; the old words live on only in the transition's outgoing picture.
  EXPECT_TRUE(layer(LayerKind::Slide).is_empty());
  EXPECT_EQ(words_of(layer(LayerKind::Slide).transition->outgoing.text), "a");
  EXPECT_FALSE(report().on_air);
  EXPECT_FALSE(report().slide_audio);
  // Clearing takes the words off the air but does not lose the place in the plan.
  EXPECT_EQ(report().position, (Position{0, 0}));
}

TEST_F(Wall, FreezeHoldsTheAudienceWhileTheStageMovesOn) {
  const OutputId stage = add_stage({box(CurrentSlideText{})});
  start({song(1, {"a", "b"})});
  run(Freeze{true});
  EXPECT_EQ(refusal(IdentifyScreens{}), "IdentifyScreens is refused while the live state is frozen");

  const auto frozen_seq = scene().seq;
  // Changes nothing on the stage displays, so no scene is published and the number stays.
  EXPECT_EQ(run(SetLayerVisibility{LayerKind::Prop, true}).snapshot_seq, frozen_seq);
  // The reply gives the place the service has moved to, while the report below still describes the
  // held scene at slide 0.
  EXPECT_EQ(run(Next{}).position, (Position{0, 1}));
  EXPECT_EQ(wall(), "a");
  EXPECT_EQ(stage_words(stage), "b");
  // Next changed the stage text, so exactly one scene was published, with the old wall and the new
  // stage.
  EXPECT_EQ(report().snapshot_seq, frozen_seq + 1);
  EXPECT_EQ(report().position, (Position{0, 0}));

  run(Freeze{false});
  // The step taken during the freeze shows as soon as it ends.
  EXPECT_EQ(wall(), "b");
  EXPECT_EQ(report().position, (Position{0, 1}));
}

TEST_F(Wall, GoingDarkEndsAFreezeAndShowsTheLogo) {
  run(LoadLogo{LogoPicture{MediaId{1}}});
  start({song(1, {"a"})});
  run(LoadAnnouncementPlaylist{playlist({song(2, {"notice"})}, PlaylistId{5})});
  // Freezing first matters: a held scene would still show "a" after the playlist is taken away.
  run(Freeze{true});
  run(SetLivePlaylist{});
  EXPECT_FALSE(scene().frozen);
  EXPECT_EQ(scene().cover, Cover::Logo);
  EXPECT_EQ(wall(), "");
  EXPECT_EQ(wall(LayerKind::Announcement), "notice");
  EXPECT_FALSE(report().live_playlist);
}

TEST_F(Wall, SeeksStayInsideTheItemsRange) {
  EXPECT_THAT(refusal(MediaTransport{Play{}, LayerKind::LiveVideo}),
              testing::StartsWith("the LiveVideo layer is not showing a file"));
  start({video({.media = MediaId{4}, .in_point_ns = 2 * second_ns, .out_point_ns = 20 * second_ns},
               60 * second_ns)});
  // The file starts at its in point of 2 s, so after 3 s it stands at 5 s.
  pass(3 * second_ns);

  constexpr auto second = static_cast<std::int64_t>(second_ns);
  // Each seek starts where the last one ended. From 5 s, 4 more give 9; 15 back would give -6 and
  // stops at the in point, 2; 99 stops at the out point, 20. The remaining time counts from the
  // out point, not the file's 60 s, so 5 left means 15.
  const std::pair<TransportAction, std::uint64_t> seeks[] = {{SeekBy{4 * second}, 9},
                                                             {SeekBy{-15 * second}, 2},
                                                             {SeekTo{99 * second_ns}, 20},
                                                             {SeekToRemaining{5 * second_ns}, 15}};
  for (const auto& [action, seconds] : seeks) {
    const PlaybackState playback = run<reply::Playback>(MediaTransport{action}).playback;
    EXPECT_EQ(playback.position_ns, seconds * second_ns);
    EXPECT_TRUE(playback.playing);
  }
}

TEST_F(Wall, TellsWhatNeedsAHand) {
  const auto add_output = [&] { return run<reply::Configured>(ConfigureOutput{}).output; };
  const OutputId whole = add_output();
  const OutputId words_only = add_output();
  // This output carries only slides, so the background is off it. The first output keeps its
  // default routing and carries everything.
  run(SetOutputRouting{words_only, LayerKindMask::of({LayerKind::Slide})});
  run(Trigger{MediaTarget{MediaId{7}, 0, MediaKind::Video}});
  // The still covers the background clip, which goes on playing behind it. File 8 was never
  // reported to the file table, so it gets no row as missing.
  run(Trigger{MediaTarget{MediaId{8}, 0, MediaKind::Image}, LayerKind::Slide});
  const auto seq = run(SetMediaFile{MediaId{7}, {"loop.mp4", true}}).snapshot_seq;

  const auto back = LayerKind::Background;
  EXPECT_EQ(report().needs_hand,
            (std::vector<NeedsHand>{{Kind::MediaMissing, "loop.mp4", {whole}, back, MediaId{7}},
                                    {Kind::LayerOffOutput, "", {words_only}, back},
                                    {Kind::PlayingBehind, "loop.mp4", {}, back, MediaId{7}}}));
  // Reporting the same state of a file again must not publish a new scene.
  EXPECT_EQ(run(SetMediaFile{MediaId{7}, {"loop.mp4", true}}).snapshot_seq, seq);
}

TEST_F(Wall, AClipOnASlideKeepsRunningAndAStillSceneIsNotRepublished) {
  ResolvedItem show = song(1, {"a"});
  show.slides[0].elements.emplace_back(VideoElement{.media = MediaId{4}, .frame = whole_canvas});
  show.slides[0].elements.emplace_back(
      VideoElement{.media = MediaId{5}, .frame = whole_canvas, .hold = true});
  start({show});
  const SceneSnapshot before = scene();
  // The playback carries the time at which it was true, so readers can work out the later position
  // and the passing of 5 s needs no new scene.
  EXPECT_EQ(std::get<PlacedClip>(layer(LayerKind::Slide).graphics->drawables[0].kind).playback.as_of_ns,
            host->now);
  pass(5 * second_ns);
  EXPECT_EQ(scene().seq, before.seq);
}

TEST(Graphics, PicturesAreContainedOrCropped) {
  const Rect frame{0, 0, 0.25F, 0.5F};
  const Dimensions pixels{1920, 1080};
  // The picture has the shape of a 16 by 9 canvas, so its width and height are equal as fractions.
  // At 0.25 wide it is 0.25 high and is centred at (0.5 - 0.25) / 2 = 0.125. Covering fills the
  // height instead and keeps the middle half of the width.
  EXPECT_EQ(fit_picture(frame, Fit::Contain, pixels, {}).frame, (Rect{0, 0.125F, 0.25F, 0.25F}));
  EXPECT_EQ(fit_picture(frame, Fit::Cover, pixels, {}).uv, (Rect{0.25F, 0, 0.5F, 1}));
  // A picture of unknown size cannot be fitted and takes the whole frame.
  EXPECT_EQ(fit_picture(frame, Fit::Contain, Dimensions{0, 0}, {}).frame, frame);
}

TEST(Graphics, ShapesBecomeRectangles) {
  const auto count = [](ShapeKind kind, float stroke, CanvasAspect canvas = {}) {
    const ShapeElement shape{.frame = {0, 0, 0.5F, 0.5F}, .kind = kind, .stroke = Stroke{stroke, white}};
    return SlideGraphics::resolve({.elements = {shape}}, canvas).drawables.size();
  };
  EXPECT_EQ(count(ShapeKind::Rectangle, 0.01F), 5);
  // Two strokes of 0.3 are more than the frame's 0.5, so fewer rectangles are left than with a
  // thin stroke.
  EXPECT_EQ(count(ShapeKind::Rectangle, 0.3F), 3);
  EXPECT_EQ(count(ShapeKind::Rectangle, 0.01F, {0, 9}), 1);
  EXPECT_EQ(count(ShapeKind::Line, 0.01F), 1);
  // A line is nothing but its stroke, so without width there is nothing to draw.
  EXPECT_EQ(count(ShapeKind::Line, 0), 0);
  EXPECT_EQ(count(ShapeKind::Ellipse, 0.01F), 0);
}

TEST(Graphics, ClipsBecomePostersOrTiles) {
  const SlideGraphics clip{{{0, PlacedClip{MediaId{1}}}}};
  // The callback decides for each file: false gives the tile made of 11 drawables, true gives a
  // picture in the clip's place.
  EXPECT_EQ(clip.stills({}, [](MediaId) { return false; }).drawables.size(), 11);
  const auto poster =
      std::get<PlacedPicture>(clip.stills({}, [](MediaId) { return true; }).drawables[0].kind);
  // The ids are fixed numbers, so a change in how they are derived fails here. The two differ
  // although both come from file 1.
  EXPECT_EQ(poster.media.value, 0x9C553EAA9BD54FA8);
  EXPECT_EQ(clip_still_id(MediaId{1}).value, 0x9842643E8EF35F35);
}

}  // namespace
}  // namespace qlm_live::test
