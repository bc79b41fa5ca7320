/*
 * Drives the whole engine through requests and checks what comes of it in the quads drawn on test
 * screens, the boxes in the live scene, the reported state and the events. Slides are told apart
 * by their number of glyphs or by their words. The tests cover stepping, clearing, transitions,
 * stage messages, the announcement roll, takes from the library, refusals and a live thread that
 * stops answering. Those on scripture close the engine to install a translation and open it again.
 */
#include <latch>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/engine/live_test.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using qlm_domain::LayerKind;
using OnAir = LiveTest;

// Each slide has another number of letters, so a frame's glyphs tell which one it draws.
const std::vector<std::string> three_slides{"abc", "abcde", "abcdefg"};

TEST_F(OnAir, APlaylistIsSteppedOnAnAudienceAndAStageOutput) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const TestScreen stage(core, 2, pb::OUTPUT_KIND_STAGE, stage_theme("next_slide_text"));
  // The wall draws the current slide and the stage the one after it, so the first slide gives 3
  // and 5.
  const auto drawn = [&] { return std::pair<int, int>(wall.glyphs(), stage.glyphs()); };
  EXPECT_TRUE(state().logo_shown());
  // With no playlist live, the largest 32-bit number stands for no item.
  EXPECT_EQ(next().item_index(), std::numeric_limits<std::uint32_t>::max());

  const std::uint64_t sunday = start_show(three_slides);
  EXPECT_EQ(state().live_playlist(), sunday);
  EXPECT_EQ(drawn(), std::pair(3, 5));

  // Freezing holds only the wall: the step moves the stage on to 7 glyphs while the wall keeps 3.
  // Once it is lifted, the wall catches up with 5.
  core.call<pb::FreezeRequest>("frozen: true");
  EXPECT_EQ(next().slide_index(), 1);
  EXPECT_EQ(drawn(), std::pair(3, 7));
  core.call<pb::FreezeRequest>("frozen: false");
  EXPECT_EQ(drawn(), std::pair(5, 7));

  // Ending the live playlist empties the wall and leaves the logo up, as it was at the start.
  core.call<pb::SetLivePlaylistRequest>("playlist: 0");
  EXPECT_EQ(state().live_playlist(), 0);
  EXPECT_EQ(wall.glyphs(), 0);
  EXPECT_TRUE(state().logo_shown());
}

TEST_F(OnAir, EachClearingControlTakesTheWordsOffTheWall) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  start_show(three_slides);
  // The last of these leaves its visibility out, which hides the layer.
  const pb::Request controls[] = {
      message<pb::Request>("blank { blanked: true }"), message<pb::Request>("logo { logo_shown: true }"),
      message<pb::Request>("clear_layer { kind: LAYER_KIND_SLIDE }"), message<pb::Request>("clear_all { }"),
      message<pb::Request>("set_layer_visibility { kind: LAYER_KIND_SLIDE }")};
  for (const pb::Request& control : controls) {
    core.send(control);
    EXPECT_EQ(wall.glyphs(), 0) << control.ShortDebugString();
    // An index past the end lands on the last slide, hence 7 glyphs. The take also undoes the
    // control just tested, so the next one starts with words on the wall.
    core.call<pb::GoToRequest>("slide_index: 99");
    EXPECT_EQ(wall.glyphs(), 7) << control.ShortDebugString();
  }
}

TEST_F(OnAir, EachConfiguredTransitionIsRunByTheNextTake) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  start_show(three_slides);
  for (const char* kind : {"DISSOLVE", "WIPE", "PUSH", "THROUGH_BLACK", "SLIDE_OVER", "ZOOM", "SOFT_FOCUS"}) {
    // Thirty seconds is far longer than the checks take, so the transition is still running when
    // the scene is read.
    core.call<pb::ConfigureOutputTransitionsRequest>(
        "words { kind: TRANSITION_KIND_{} duration_ns: 30000000000 }", kind);
    // Cutting to the first slide ends the previous round's transition, so each kind starts from
    // the same 3 letters.
    core.call<pb::GoToRequest>("slide_index: 0 take: TAKE_STYLE_CUT");
    next();
    const auto running = scene()->layers[LayerKind::Slide].transition;
    // Stops the test here if nothing is running, as the lines below read the transition.
    ASSERT_TRUE(running) << kind;
    EXPECT_EQ(qlm_base::to_ascii_upper(name_of(running->transition.kind)), kind);
    // At the very moment it starts, only the glyphs of the old slide may have any opacity. The new
    // ones can be among the quads but not yet visible.
    const auto showing = std::ranges::count_if(wall.quads_at(running->started_ns), [](const QlmQuad& quad) {
      return quad.shader == QLM_SHADER_GLYPH && quad.opacity > 0;
    });
    EXPECT_EQ(showing, 3) << kind << " begins with the old words";
    EXPECT_EQ(wall.glyphs(), 5) << kind;
  }
}

// Takes the logo down so that both screens are idle, then compares the stage with its own idle
// count, since it may draw glyphs without a message.
TEST_F(OnAir, AStageMessageShowsOnAnIdleStageAndNeverOnTheWall) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const TestScreen stage(core, 2, pb::OUTPUT_KIND_STAGE);
  core.call<pb::LogoRequest>("logo_shown: false");
  const std::size_t idle = stage.glyphs();
  // The spaces and the line break around the words are trimmed before the message is kept.
  core.call<pb::SendStageMessageRequest>("text: '  Wrap up \\n' hold: STAGE_MESSAGE_HOLD_UNTIL_CLEARED");
  EXPECT_EQ(state().stage_message().text(), "Wrap up");
  // A message held until it is cleared has no end time, which is reported as 0.
  EXPECT_EQ(state().stage_message().until_ns(), 0);
  // "Wrap up" has 6 letters, and the space draws nothing. It is a lower bound, so the stage may
  // draw more with the message.
  EXPECT_GE(stage.glyphs(), idle + 6);
  EXPECT_EQ(wall.glyphs(), 0);
  core.call<pb::ClearStageMessageRequest>();
  EXPECT_EQ(stage.glyphs(), idle);
}

TEST_F(OnAir, TheAnnouncementRollAdvancesByItselfAndOutlastsBlack) {
  const TestScreen wall(core, 1, pb::OUTPUT_KIND_AUDIENCE);
  const std::uint64_t roll =
      add_playlist(core, "Lobby", {show_item(add_show(core, "Notices", three_slides))});
  // Advances every millisecond, so the last slide comes up soon without any request to step.
  core.call<pb::SetAnnouncementPlaylistRequest>("playlist: {} auto_advance_ms: 1", roll);
  core.call<pb::BlankRequest>("blanked: true");
  // Seven glyphs mean that the roll has moved on by itself to its third slide, and that it is
  // drawn although the output was blanked.
  EXPECT_TRUE(wait_for([&] { return wall.glyphs() == 7; }));
  // A playlist that a runner holds cannot be deleted, and that goes for the roll as well as the
  // live playlist.
  EXPECT_EQ(core.refusal<pb::DeletePlaylistRequest>("playlist: {}", roll).status, busy);

  core.call<pb::AnnouncementStopRequest>();
  EXPECT_EQ(wall.glyphs(), 0);
  EXPECT_EQ(state().announcement_playlist(), 0);
}

TEST_F(OnAir, AStraySongAndASingleSlideStandInFrontOfThePlan) {
  start_show(three_slides);
  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"Sung once"}));
  // The trigger answers with the id of the song it put on air.
  EXPECT_THAT(core.call<pb::TriggerRequest>("song: {}", hymn).touched_ids(), ElementsAre(hymn));
  EXPECT_EQ(box_on().text, "Sung once");
  // The song stood in front of the first slide, so Next goes back to that slide and does not skip
  // to "abcde".
  next();
  EXPECT_EQ(box_on().text, "abc");

  // The Prop layer is read by itself here. The slide index is left out, which means the first
  // slide.
  core.call<pb::ShowSlideRequest>("document { song: {} } layer: LAYER_KIND_PROP", hymn);
  EXPECT_EQ(box_on(LayerKind::Prop).text, "Sung once");
  // Slide 5 is beyond the song's only slide. Unlike GoTo, this request refuses such an index and
  // says how many slides there are.
  EXPECT_THAT(core.refusal<pb::ShowSlideRequest>(
                  "document { song: {} } slide_index: 5 layer: LAYER_KIND_SLIDE", hymn),
              IsRefusal(not_found, fmt::format("not found: slide 5 of song {}, which has 1 slides", hymn)));
}

TEST_F(OnAir, ScriptureInterruptsTheServiceAndIsRememberedOnce) {
  // The translation is copied in while the engine is closed, so that opening it finds the file.
  core.close();
  std::filesystem::copy(bundled_bibles() / "kjv.qlmbible", core.root() / "bibles");
  core.open();
  // Waits until the list has this many readings and answers the label of the first, which is the
  // newest. Events of other kinds read as an empty list, so the count has to be at least 1.
  const auto recent = [&](int count) {
    const pb::Event event = core.events().wait_until(
        [&](const pb::Event& heard) { return heard.recent_scripture_changed().readings_size() == count; });
    return event.recent_scripture_changed().readings(0).label();
  };
  const std::uint64_t psalm = core.call<pb::CreatePassageRequest>("text: 'Psalm 117'").passage();
  start({show_item(add_show(core, "Notices", {"abc"})), passage_item(psalm)});

  // Asks for John 3:35 alone, yet the first Next goes on to verse 36. That is the last of its
  // chapter, and the Next after it returns to the interrupted slide. Both verses belong to one
  // reading, so the list grows by one only.
  core.call<pb::TriggerRequest>(
      "scripture { translation: 'kjv' book: 43 chapter: 3 from_verse: 35 to_verse: 35 }");
  EXPECT_THAT(box_on().text, HasSubstr("The Father loveth the Son"));
  EXPECT_EQ(recent(1), "John 3:35 KJV");
  next();
  EXPECT_THAT(box_on().text, HasSubstr("He that believeth on the Son"));
  next();
  EXPECT_EQ(box_on().text, "abc");

  next();
  // A passage in the playlist is remembered like a triggered one. The label is matched at both
  // ends, which allows "Psalm" as well as "Psalms".
  EXPECT_THAT(recent(2), AllOf(StartsWith("Psalm"), testing::EndsWith("117 KJV")));
  // One more step after the psalm is up must not add a reading: there are still two after the
  // reopen, which also shows that they are stored.
  next();
  core.reopen();
  EXPECT_EQ(core.call<pb::ListRecentScriptureRequest>().readings_size(), 2);
}

// Taken from the library with nothing live, each of these says what a Next would land on, and only
// that: a walked passage names its next verse in what is on air, a song its next slide.
TEST_F(OnAir, ATakeFromTheLibraryNamesWhatNextLandsOn) {
  core.close();
  std::filesystem::copy(bundled_bibles() / "kjv.qlmbible", core.root() / "bibles");
  core.open();
  // Waits for a report with something on air that satisfies the condition, and answers the whole
  // report, because the next slide is named both inside and outside `on_air`.
  const auto heard = [&](const std::function<bool(const pb::OnAir&)>& shows) {
    return core.events()
        .wait_until([&](const pb::Event& event) {
          return event.live_state_changed().has_on_air() && shows(event.live_state_changed().on_air());
        })
        .live_state_changed();
  };
  // Requires scripture as well as the index, so that a song's slide with the same number cannot
  // match.
  const auto verse = [&](std::uint32_t index) {
    return heard([index](const pb::OnAir& air) { return air.has_scripture() && air.slide_index() == index; });
  };

  core.call<pb::TriggerRequest>(
      "scripture { translation: 'kjv' book: 43 chapter: 3 from_verse: 35 to_verse: 36 }");
  pb::LiveStateChanged state = verse(0);
  EXPECT_EQ(state.on_air().slide_count(), 2);
  EXPECT_EQ(state.on_air().next_slide_index(), 1);
  EXPECT_FALSE(state.has_next_slide_index()) << "the walk's next verse has no place in any plan";
  EXPECT_FALSE(state.has_next_item_index());
  next();
  state = verse(1);
  // The second verse is the last one asked for, so no next slide is named, neither in what is on
  // air nor in a plan.
  EXPECT_FALSE(state.on_air().has_next_slide_index());
  EXPECT_FALSE(state.has_next_slide_index());
  EXPECT_THAT(box_on().text, HasSubstr("He that believeth on the Son"));

  const std::uint64_t hymn = add_song(core, sample_song("Hymn", {"Sung once", "Sung twice"}));
  core.call<pb::TriggerRequest>("song: {}", hymn);
  state = heard([hymn](const pb::OnAir& air) { return air.song() == hymn; });
  EXPECT_EQ(state.on_air().next_slide_index(), 1);
  // A song taken by itself has a plan of one item, so its second slide is named by its place: item
  // 0, slide 1. The walked passage above had no such place.
  EXPECT_EQ(state.next_slide_item_index(), 0);
  EXPECT_EQ(state.next_slide_index(), 1);
}

TEST_F(OnAir, MalformedRequestsAreRefusedInTheirOwnWords) {
  // Each message need only begin the actual one. Some values sit right at a limit. A mask of 64 is
  // the first past six layer bits. The 201 letters take 402 bytes, so the length is counted in
  // characters. And 9223372036855 milliseconds are 9223372036855000000 nanoseconds, just beyond a
  // signed 64-bit number. Output 171 is named in hexadecimal, as ab.
  const struct {
    std::string request;
    pb::Response::QlmStatus status;
    std::string message;
  } cases[] = {
      {"go_to { item_index: 7 }", not_found,
       "GoTo: the live playlist has no item 7: no playlist is live, or it is empty"},
      {"clear_layer { }", invalid_arg, "the sender left this LayerKind unspecified"},
      {"clear_layer { kind: 9 }", invalid_arg, "9 is not a layer kind this build knows"},
      {"trigger { }", invalid_arg, "a trigger names no target, so there is nothing to fire"},
      {"trigger { slide: 0 }", not_found, "not found: slide 0, which is the null id and names nothing"},
      {"trigger { slide: 4 }", not_found, "Trigger: the live playlist does not contain that slide"},
      {"media_transport { layer: LAYER_KIND_SLIDE }", invalid_arg, "MediaTransport needs one action"},
      {"media_transport { slide_audio: true playing: false }", not_found,
       "MediaTransport: the Slide layer is not showing"},
      {"send_stage_message { text: ' \\n' hold: 1 }", invalid_arg, "a stage message needs words"},
      {"send_stage_message { text: '" + qlm_base::to_utf8(std::u32string(201, U'é')) + "' hold: 1 }",
       invalid_arg, "a stage message is at most 200 characters, and this one is 201"},
      {"send_stage_message { text: 'Hi' }", invalid_arg, "a stage message's hold is ten seconds"},
      {"configure_output { kind: 9 }", invalid_arg, "9 is not an output kind this build knows"},
      {"configure_output { kind: 1 }", invalid_arg, "the sender left this CanvasFit unspecified"},
      {"set_output_routing { output: 1 layers: 64 }", invalid_arg,
       "layers: expected a mask of the LayerKind bits, 0 to 63, got 64"},
      {"remove_output { output: 171 }", invalid_arg, "RemoveOutput: output 00000000000000ab does not exist"},
      {"stop_timer { timer: 5 }", not_found, "StopTimer: no timer with id 5 in the live state"},
      {"set_countdown { timer: 5 target_ns: 1 length_ms: 1 }", invalid_arg,
       "SetCountdown: target_ns and length_ms are all set"},
      {"set_countdown { name: 'Tea' }", invalid_arg, "SetCountdown: no deadline"},
      {"set_countdown { timer: 5 }", invalid_arg, "SetCountdown: nothing to set"},
      {"set_countdown { length_ms: 1 add_ms: 1 }", invalid_arg, "SetCountdown: add_ms with a new deadline"},
      {"set_countdown { timer: 5 add_ms: -9223372036855 }", invalid_arg,
       "SetCountdown: add_ms -9223372036855 is further"},
      {"set_countdown { from_now_ms: 18446744073709 }", invalid_arg,
       "SetCountdown: from_now_ms 18446744073709 is further"},
      {"set_countdown { timer: 5 at_zero: 4 }", invalid_arg,
       "SetCountdown: at_zero 4 is not a CountdownAtZero value"},
      {"import_logo { source_path: 'logo.png' }", invalid_arg, "`logo.png` is not an absolute path"},
      {"configure_logo { logo: 3 }", not_found, "not found: logo 0000000000000003"},
      {"configure_clear_transitions { to_black { } }", invalid_arg, "to_black: "},
  };
  for (const auto& each : cases) {
    // Sent as a bare request, so that a refusal comes back as a response whose status and message
    // can both be read.
    const pb::Response response = core.send(message<pb::Request>(each.request));
    EXPECT_EQ(response.status(), each.status) << each.request;
    EXPECT_THAT(response.error().message(), StartsWith(each.message));
  }
}

TEST_F(OnAir, AStalledLiveThreadMakesRequestsPendingAndThenBusy) {
  const std::uint64_t sunday = start_show(three_slides);
  // The live thread is the last to let go of a command, and so runs this deleter.
  const auto release = std::make_shared<std::latch>(1);
  // `stalled` tells the test that the live thread has stopped, and `release` lets it go on. The
  // deleter shares both latches, so they last for as long as it may run.
  const auto stalled = std::make_shared<std::latch>(1);
  // The passage has no slides. It is sent for its deleter, which holds the live thread until it is
  // released.
  live().engine.sender().send(
      qlm_live::command::ShowPassage{{new std::vector<qlm_domain::ResolvedSlide>, [=](auto* slides) {
                                        delete slides;
                                        stalled->count_down();
                                        release->wait();
                                      }}});
  // Until this returns, the live thread might still be working and could answer the requests
  // below.
  stalled->wait();
  {
    // Releases the live thread on every way out of the block, a thrown failure included. It would
    // otherwise wait for ever, and the engine could not shut down.
    const qlm_base::ScopeGuard resume([&] { release->count_down(); });
    // Next waits this long for its answer before it fails as pending.
    qlm_live::set_reply_patience(qlm_live::default_reply_patience);
    // The queue still has room, so the command is accepted and only its answer is late. It stays
    // queued and runs after the release.
    const CallFailed late = core.failure<pb::NextRequest>();
    EXPECT_EQ(late.status, QLM_ERR_PENDING);
    EXPECT_STREQ(late.what(),
                 "Next: the live thread did not answer in time; the command was accepted and still runs");

    // Nothing is being taken off the queue, so sending until one is refused leaves it full.
    // Listing the outputs changes nothing when these run later.
    while (live().engine.sender().send(qlm_live::command::ListOutputs{})) {
    }
    // With no room in the queue the command is not accepted at all, so this is busy and not
    // pending.
    EXPECT_EQ(core.failure<pb::BlankRequest>().status, QLM_ERR_BUSY);
    EXPECT_THAT(core.failure<pb::SetLivePlaylistRequest>("playlist: {}", sunday).what(),
                StartsWith("load a resolved playlist: the live command queue is full"));
  }
  // The late Next did run and moved to slide 1. As its caller had given up, the outcome is
  // published as an event.
  EXPECT_EQ(core.events().wait_for(pb::Event::kCommandAbandoned).command_abandoned().slide_index(), 1);
  // The refused Blank is reported in an event too, under the command's name.
  core.events().wait_until(
      [](const pb::Event& event) { return event.command_rejected().command() == "Blank"; });
}

// One slide mixes five scripts, and none of its characters may be left without a glyph. The total
// is only a lower bound, since joined letters can share a glyph and the number varies with the
// font.
TEST_F(OnAir, WordsInAnyScriptAreDrawnInAFontThatHasThem) {
  start_show({"Peace שלום سلام शांति 平安"});
  const auto& laid_out = *scene()->layers[qlm_domain::LayerKind::Slide].text->elements.at(0).text;
  EXPECT_EQ(laid_out.missing_glyphs, 0U);
  EXPECT_GT(laid_out.glyphs.size(), 15U);
}

}  // namespace
}  // namespace qlm_test
