/*
 * Drives the assistant's HTTP door end to end and checks the picture that comes back with a tool's
 * answer. A test sets up outputs and a playlist through `core`, turns the door on with chosen
 * permissions, makes a call, then reads the JSON-RPC body and the quads recorded in `drawn`.
 * Timing is judged from the operator's allow, so the tests can tell an answer given at once from
 * one that waited for a dissolve. Transitions are set just before the measured call, after the
 * wall has its starting content.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <thread>

#include "core/qlm-ffi/dispatch/preview/tests/preview_test.h"
#include "tests/support/engine/assistant_calls.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The JSON-RPC answer in an HTTP answer.
json body_of(const std::string& answer) { return json::parse(answer.substr(answer.find("\r\n\r\n") + 4)); }

// `drawn.back()` is read as the frame drawn last, so a frame needed later must be copied before
// anything else renders.
class AssistantFrames : public PreviewTest {
 protected:
  std::uint16_t turn_on(std::initializer_list<pb::AssistantPermission> permissions) {
    return assistant_door_on(core, permissions);
  }

  // Nothing here answers for the operator, so this is for tools that do not ask, such as
  // `render_live_frame`; use `approved` for the others.
  static json call_tool(std::uint16_t port, std::string_view name, const json& arguments = json::object()) {
    return body_of(call_assistant_tool(port, name, arguments));
  }

  struct Approved {
    json answer;
    // From the operator's allow to the whole answer.
    std::chrono::steady_clock::duration after_allow;
  };

  // Makes a call that asks the operator, and allows it.
  Approved approved(std::uint16_t port, std::string_view name, const json& arguments = json::object()) {
    const AllowedCall call = allowed_assistant_call(core, port, name, arguments);
    return {body_of(call.answer), call.after_allow};
  }

  // The outer braces belong to the protobuf text and only the `{}` is filled in. The length goes
  // over in nanoseconds: 600 ms becomes 600000000.
  void use_words_transition(std::chrono::milliseconds length) {
    core.call<pb::ConfigureOutputTransitionsRequest>(
        "words { kind: TRANSITION_KIND_DISSOLVE duration_ns: {} }",
        std::chrono::nanoseconds(length).count());
  }

  // The live frame once the wall has settled past `seq`: two frames in a row are drawn alike.
  std::optional<DrawnFrame> settled_frame(std::uint64_t output, std::uint64_t seq) {
    // The limit must stay well above the longest dissolve used with this helper, 2.5 s at present.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::optional<DrawnFrame> last;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto scene = core.call<pb::RenderLiveFrameRequest>("output: {} width: 640 height: 360", output).seq();
      // `last` is still the previous round's frame here, so it has to be compared before it is
      // replaced. On the first round it is empty and nothing can match.
      if (scene > seq && last && same_quads(*last, drawn.back())) return last;
      last = drawn.back();
      // The pause lets a running dissolve move on, by 1.6% of a 2.5 s one, so that two frames
      // within it differ. Without it, two quick renders could look alike and pass for a settled
      // wall.
      std::this_thread::sleep_for(40ms);
    }
    return std::nullopt;
  }

  // Field by field: the bytes that pad a quad are no part of what it draws, and an optimised build
  // leaves them as it finds them.
  static bool same_quad(const QlmQuad& a, const QlmQuad& b) {
    // The array fields go through `std::ranges::equal` because `==` on built-in arrays would
    // compare addresses. Numbers must match exactly, with no tolerance.
    return a.resource == b.resource && std::ranges::equal(a.transform, b.transform) &&
           std::ranges::equal(a.uv, b.uv) && std::ranges::equal(a.color, b.color) && a.opacity == b.opacity &&
           a.blend == b.blend && a.shader == b.shader && a.mask == b.mask && std::ranges::equal(a.params, b.params);
  }
  // The order of the quads counts, and frames with different numbers of quads are never alike.
  static bool same_quads(const DrawnFrame& a, const DrawnFrame& b) {
    return std::ranges::equal(a.quads, b.quads, same_quad);
  }
};

TEST_F(AssistantFrames, AnAllowedChangeComesBackWithASmallPictureOfTheAudience) {
  core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN");
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});

  const json answer = approved(port, "next").answer;
  const json& content = answer["result"]["content"];
  // This has to stop the test: indexing a const json array past its end is undefined, and parts 1
  // and 2 are read below.
  ASSERT_EQ(content.size(), 3U) << answer.dump().substr(0, 500);
  EXPECT_EQ(content[1]["type"], "image");
  EXPECT_EQ(content[1]["mimeType"], "image/png");
  EXPECT_THAT(content[2]["text"].get<std::string>(),
              testing::StartsWith("The frame is of the audience output, output "));
  EXPECT_THAT(content[2]["text"].get<std::string>(), testing::HasSubstr(", 640x360, as of seq "));

  // A frame larger than 640 by 360 needs its own permission.
  const json large = call_tool(port, "render_live_frame", {{"height", 720}});
  EXPECT_EQ(large["result"]["isError"], true);
  EXPECT_THAT(large["result"]["content"][0]["text"].get<std::string>(),
              testing::StartsWith("A frame of 1280x720 is larger than 640x360, which needs Allow full-size frames"));
  // Turning the door on again widens the permissions and keeps the port, so the same request can
  // be repeated on `port`.
  const std::uint16_t same = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                                      pb::ASSISTANT_PERMISSION_FULL_SIZE_FRAMES});
  EXPECT_EQ(same, port);
  const json full = call_tool(port, "render_live_frame", {{"height", 720}});
  ASSERT_EQ(full["result"]["content"].size(), 3U) << full.dump().substr(0, 500);
  // The picture travels once, as the image part. A missing `png` field and an empty one both pass
  // here.
  EXPECT_EQ(full["result"]["structuredContent"]["render_live_frame"].value("png", ""), "");
  EXPECT_THAT(full["result"]["content"][2]["text"].get<std::string>(), testing::HasSubstr("1280x720"));
}

// The picture is of the scene as it will stand after the dissolve, drawn at once rather than after it.
TEST_F(AssistantFrames, ThePictureAfterAChangeIsTheSettledOneWithoutWaitingForIt) {
  constexpr auto dissolve = std::chrono::milliseconds(2'500);
  const std::uint64_t output =
      core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN").output();
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  core.call<pb::GoToRequest>();
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  // Set after the go-to, so that the long dissolve is there for the `next` below.
  use_words_transition(dissolve);

  const Approved moved = approved(port, "next");
  ASSERT_EQ(moved.answer["result"]["content"].size(), 3U) << moved.answer.dump().substr(0, 500);
  // An answer that had waited for the dissolve would take at least 2.5 s from the allow.
  EXPECT_LT(moved.after_allow, dissolve);
  // A copy, taken before the next render puts another frame at the back of `drawn`.
  const DrawnFrame early = drawn.back();
  // Mid-dissolve the outgoing words are drawn too.
  (void)core.call<pb::RenderLiveFrameRequest>("output: {} width: 640 height: 360", output);
  // This holds only while the dissolve is still running, so a much shorter one could end before
  // the render above.
  EXPECT_GT(drawn.back().quads.size(), early.quads.size());

  // "…, as of seq 12."
  const std::string said = moved.answer["result"]["content"][2]["text"];
  // The text after the last space is "12.", and `stoull` stops at the full stop, giving 12.
  const std::uint64_t seq = std::stoull(said.substr(said.rfind(' ') + 1));
  const std::optional<DrawnFrame> settled = settled_frame(output, seq);
  ASSERT_TRUE(settled) << "the wall did not settle after seq " << seq;
  EXPECT_TRUE(same_quads(early, *settled));
}

// A film's picture at the dissolve's end exists only once the decoder gets there, so that is waited for.
TEST_F(AssistantFrames, WithAFilmOnTheWallThePictureWaitsForTheTransitionsToEnd) {
  constexpr auto dissolve = std::chrono::milliseconds(600);
  core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN");
  const std::uint64_t film = add_media(core, make_video(core.folder() / "film.mp4"));
  // The film is on the background layer and the slide goes to the slide layer, so showing the
  // slide does not take the film's place.
  const auto item = message<pb::PlaylistItem>(
      "media { media: {} layer: LAYER_KIND_BACKGROUND end: END_ACTION_LOOP }", film);
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Service", {item}));
  core.call<pb::GoToRequest>();
  const std::uint64_t show = add_show(core, "Welcome");
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  use_words_transition(dissolve);

  // The show's id is sent as a string, which is how protobuf's JSON form writes 64-bit integers.
  const Approved shown = approved(
      port, "show_slide",
      {{"document", {{"show", std::to_string(show)}}}, {"slide_index", 0}, {"layer", "LAYER_KIND_SLIDE"}});
  ASSERT_EQ(shown.answer["result"]["content"].size(), 3U) << shown.answer.dump().substr(0, 500);
  // The reverse of the test above: here an answer sooner than 600 ms after the allow is the
  // failure.
  EXPECT_GE(shown.after_allow, dissolve);
}

}  // namespace
}  // namespace qlm_test
