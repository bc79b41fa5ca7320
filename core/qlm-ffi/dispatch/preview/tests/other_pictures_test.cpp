/*
 * Checks the pictures that are not plain slide previews, along with the font list. The transition
 * and live frame tests send requests to a real engine and read what the recording backend of
 * PreviewTest noted in `drawn`, newest frame last. The font test needs no backend. The clip still
 * test leaves the engine out and drives ClipStills with a small backend of its own, whose
 * behaviour it switches between calls.
 */
#include "core/qlm-ffi/dispatch/preview/clip_stills.h"
#include "core/qlm-ffi/dispatch/preview/tests/preview_test.h"
#include "core/qlm-live/layout/graphics.h"

namespace qlm_test {
namespace {

using testing::HasSubstr;
using TransitionPreviews = PreviewTest;
using LiveFrames = PreviewTest;

TEST_F(TransitionPreviews, AClickHoldsRunsHoldsAndReturns) {
  auto request = message<pb::RenderTransitionPreviewRequest>(
      "moment: TRANSITION_PREVIEW_MOMENT_TO_BLACK width: 16 height: 9 "
      "transition { kind: TRANSITION_KIND_DISSOLVE duration_ns: 500000000 direction: "
      "TRANSITION_DIRECTION_LEFT }");
  // The picture holds for 300 ms, runs the 500 ms dissolve until 800 ms, holds the result until
  // 1800 ms and then returns to the start. At 550 ms the run is 250 of 500 ms in, hence an opacity
  // of 0.5.
  for (const auto& [elapsed_ms, opacity, finished] : {std::tuple{299U, 1.0F, false},
                                                      {550U, 0.5F, false},
                                                      {800U, 0.0F, false},
                                                      {1799U, 0.0F, false},
                                                      {1800U, 1.0F, true}}) {
    request.set_elapsed_ns(std::uint64_t{elapsed_ms} * 1'000'000);
    const auto answer = core.call(request);
    EXPECT_EQ(answer.finished(), finished);
    EXPECT_TRUE(answer.complete());
    // A frame without quads counts as opacity 0, since fully black may be drawn as nothing at all.
    EXPECT_EQ(drawn.back().quads.empty() ? 0 : drawn.back().quads.back().opacity, opacity) << elapsed_ms;
  }

  request.set_moment(pb::TRANSITION_PREVIEW_MOMENT_LOGO);
  // By the times above, 900 ms falls in the hold after the run.
  request.set_elapsed_ns(900'000'000);
  EXPECT_TRUE(core.call(request).complete());
  EXPECT_TRUE(drawn.back().fetched.contains(drawn.back().quads.at(0).resource));

  request.mutable_transition()->clear_kind();
  EXPECT_THAT(core.refusal(request).message, testing::StartsWith("RenderTransitionPreview: "));
  // The transition still has no kind here, yet the refusal is about the moment, so the moment is
  // checked first.
  request.clear_moment();
  EXPECT_EQ(core.refusal(request).message, "RenderTransitionPreview names no moment it can draw (0)");
}

TEST_F(LiveFrames, ShowWhatTheOutputShows) {
  const auto output =
      core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN")
          .output();
  const auto capture = message<pb::RenderLiveFrameRequest>("output: {} width: 32 height: 9", output);
  // The cover that is up at the start fills a canvas half as wide as this picture.
  core.call(capture);
  ASSERT_FALSE(drawn.back().quads.empty());
  // A 16:9 canvas in a picture 9 pixels high is 16 wide, and 16 of 32 gives a horizontal scale of
  // 0.5.
  EXPECT_EQ(drawn.back().quads.front().transform[0], 0.5F);

  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  core.call<pb::NextRequest>();
  EXPECT_GT(core.call(capture).seq(), 0U);
  EXPECT_GT(drawn.back().count(QLM_SHADER_GLYPH), 0);
  EXPECT_TRUE(drawn.back().fetched.contains(drawn.back().quads.back().resource));

  // Each request mends what the one before was refused for, which pins the order of the checks:
  // size, then a null output, then an output that is not in the topology.
  EXPECT_THAT(core.refusal<pb::RenderLiveFrameRequest>("height: 1").message,
              HasSubstr("a width of 0 pixels"));
  EXPECT_THAT(core.refusal<pb::RenderLiveFrameRequest>("width: 1 height: 1").message,
              HasSubstr("names output 0"));
  EXPECT_THAT(core.refusal<pb::RenderLiveFrameRequest>("output: 3 width: 1 height: 1").message,
              HasSubstr("not in the published topology"));
}

TEST(Fonts, ARefreshAddsThisComputersFacesAfterTheBundledOnes) {
  TestCore core;
  EXPECT_EQ(core.call<pb::ListFontsRequest>().fonts_size(), 6);
  // The refresh runs as a job, so listing before it ends could still give the bundled faces alone.
  core.events().wait_for_job(core.call<pb::RefreshFontsRequest>().job());
  const auto listed = core.call<pb::ListFontsRequest>();
  ASSERT_GT(listed.fonts_size(), 6);
  EXPECT_TRUE(listed.fonts(5).bundled());
  EXPECT_FALSE(listed.fonts(6).bundled());
  EXPECT_EQ(listed.fonts(6).file_hash().size(), 32U);
}

// The three decoders differ in how far they get: None leaves the clip's resource unfetched, Stuck
// fetches it but paints nothing, and Working also sets the pixel's alpha, which marks it as drawn.
TEST(ClipStills, RemembersOnlyAClipThatTheBackendNeverOpened) {
  enum class Decoder { None, Stuck, Working };
  struct Backend {
    std::shared_ptr<qlm_frame::ResourceTable> resources = std::make_shared<qlm_frame::ResourceTable>();
    Decoder decoder = Decoder::Stuck;
  } backend;
  const auto registry = std::make_shared<qlm_ffi::PreviewRegistry>();
  registry->install({[](void* user, const QlmFrame* frame, std::uint32_t, std::uint32_t, std::uint8_t* rgba) {
                       const auto& [resources, decoder] = *static_cast<Backend*>(user);
                       EXPECT_EQ(frame->videos[0].target_position_ns, 40U);
                       if (decoder != Decoder::None)
                         EXPECT_TRUE(resources->resource_get(frame->videos[0].resource));
                       if (decoder == Decoder::Working) rgba[3] = 255;
                       return QLM_OK;
                     },
                     &backend});
  const TempDir folder;
  qlm_ffi::ClipStills stills(registry, backend.resources);
  const auto still = [&, file = folder.write("clip.mp4", "")](Decoder decoder) {
    backend.decoder = decoder;
    return stills.frame(qlm_domain::MediaId(7), file, 40, {1, 1});
  };
  // The order matters. Stuck comes first to show that its failure is not remembered, as the next
  // call still reaches the backend. None is remembered, so even a working decoder is not asked
  // until the refusals are forgotten.
  EXPECT_THAT(still(Decoder::Stuck).error(), HasSubstr("opened the clip and drew no frame"));
  EXPECT_THAT(still(Decoder::None).error(), HasSubstr("it has no video decoder"));
  EXPECT_THAT(still(Decoder::Working).error(), HasSubstr("already refused"));
  stills.forget_refusals();
  EXPECT_TRUE(still(Decoder::Working));
}

}  // namespace
}  // namespace qlm_test
