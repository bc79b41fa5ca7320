/*
 * Draws made-up frames and checks the pixels. Most tests go through the fixture, which renders
 * into a 200 x 100 image by way of the preview's C function and takes pictures and videos from
 * resources held in memory. The last two drive a QuadRenderer on its own headless context, to
 * count what it draws and what it leaves out. Colours given to quads are linear and pixels read
 * back are sRGB bytes, which is why expected values are named for their linear share.
 */
#include <gmock/gmock.h>

#include "render/drawing/quad_renderer.h"
#include "render/gl/gl_context.h"
#include "render/preview/metal_preview.h"
#include "render/tests/made_up_frames.h"
#include "tests/support/colour_match.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using namespace qlm_test;

// The sRGB bytes of linear 0.25, 0.5 and 0.75.
constexpr int quarter = 137;
constexpr int half = 188;
constexpr int threeQuarters = 225;

// Passed to the shaders as a number, so the order of the names matters.
enum Direction { right, left, down, up };

// Two steps of tolerance a channel leave room for rounding on different drivers.
auto Is(const QColor& colour) { return IsNear(colour, 2); }

// Fills the eight parameters of one side of a transition: progress, direction and softness come
// first, and the last says whether this side is the incoming one.
QlmQuad side(QlmQuad quad, float progress, bool isIncoming, Direction direction = right, float softness = 0) {
  std::ranges::copy(std::array<float, 8>{progress, static_cast<float>(direction), softness, 0, 0, 0, 0,
                                         isIncoming ? 1.0F : 0},
                    quad.params);
  return quad;
}

QlmQuad red(QlmShaderId shader, const QRectF& place = {0, 0, 1, 1}) {
  return tinted(quadOf(shader, 0, place), {1, 0, 0, 1});
}
QlmQuad blue(QlmShaderId shader, const QRectF& place = {0, 0, 1, 1}) {
  return tinted(quadOf(shader, 0, place), {0, 0, 1, 1});
}

// Holds one renderer and one image for a test, so resources and whatever a picture left behind
// carry over from draw to draw.
class Drawing : public testing::Test {
 protected:
  // The frame is taken by value, so that it lives until the call that reads its record is done.
  QlmStatus render(MadeUpFrame frame) {
    const QlmFrame record = frame.record();
    return qlm_render_metal_preview(&renderer, &record, image.width(), image.height(), image.bits());
  }

  // The colour at a point of the 200 x 100 picture, given in hundredths of its sides.
  QColor at(int x, int y = 50) const { return image.pixelColor(2 * x, y); }

  // Expects success and gives the colour in the middle; other points are read with `at`
  // afterwards.
  QColor draw(std::vector<QlmQuad> quads, std::vector<QlmVideoCue> cues = {}) {
    EXPECT_EQ(render({std::move(quads), std::move(cues)}), QLM_OK) << qlm_render_metal_preview_last_error();
    return at(50);
  }

  // The renderer owns this object and the fixture only keeps a pointer to add resources through.
  // It must be declared before the renderer, whose initialiser reads it.
  MemoryResources* resources = new MemoryResources;
  PreviewRenderer renderer{std::unique_ptr<ResourceProvider>(resources)};
  QImage image{200, 100, QImage::Format_RGBA8888};
};

TEST_F(Drawing, PlacesQuadsFromTheTopLeftAndClearsAround) {
  QlmQuad sheared = blue(QLM_SHADER_SOLID, {0, 0.5, 0.2, 0.5});
  // Near the bottom, at 97 hundredths, v is about 0.95, so the quad has moved from 0 to 0.2 to
  // about 0.76 to 0.96. That covers 85 and no longer 10.
  sheared.transform[1] = 0.8F;  // x grows with v
  draw({red(QLM_SHADER_SOLID, {0.5, 0, 0.5, 0.25}), sheared});
  EXPECT_THAT(at(75, 10), Is(Qt::red));
  EXPECT_THAT(at(25, 10), Is(Qt::black));
  EXPECT_THAT(at(85, 97), Is(Qt::blue));
  EXPECT_THAT(at(10, 97), Is(Qt::black));

  MadeUpFrame transparent;
  // The clear's alpha reaches the image, which is not forced to be opaque.
  transparent.header.clear_color[3] = 0;
  ASSERT_EQ(render(transparent), QLM_OK);
  EXPECT_THAT(at(50), Is(Qt::transparent));
}

TEST_F(Drawing, BlendsInLinearLight) {
  const QlmQuad grey = tinted(quadOf(QLM_SHADER_SOLID), {0.5, 0.5, 0.5, 1});
  // Red at half opacity over linear 0.5. Normal gives red 0.5 + 0.25 and green 0.25; add gives 1
  // and 0.5; multiply 0.5 and 0.25; screen 0.75 and 0.5. The unknown mode 9 draws as normal.
  const std::pair<std::uint32_t, QColor> modes[] = {{QLM_BLEND_NORMAL, {threeQuarters, quarter, quarter}},
                                                    {QLM_BLEND_ADD, {255, half, half}},
                                                    {QLM_BLEND_MULTIPLY, {half, quarter, quarter}},
                                                    {QLM_BLEND_SCREEN, {threeQuarters, half, half}},
                                                    {9, {threeQuarters, quarter, quarter}}};
  for (const auto& [mode, expected] : modes) {
    QlmQuad over = red(QLM_SHADER_SOLID);
    over.opacity = 0.5;
    over.blend = mode;
    EXPECT_THAT(draw({grey, over}), Is(expected)) << mode;
  }
}

TEST_F(Drawing, SamplesPicturesAtlasesAndMasks) {
  // Two opaque pixels on the left and two half-transparent white ones on the right. Over black,
  // white at alpha 128 is linear 0.5, hence the byte 188.
  resources->addPicture(1, {QColor(200, 100, 50), QColor(200, 100, 50), QColor(255, 255, 255, 128),
                            QColor(255, 255, 255, 128)});
  draw({quadOf(QLM_SHADER_TEXTURED_QUAD, 1)});
  EXPECT_THAT(at(10), Is({200, 100, 50}));
  EXPECT_THAT(at(90), Is({half, half, half}));

  QlmQuad cropped = quadOf(QLM_SHADER_TEXTURED_QUAD, 1);
  // Only the left quarter of the picture is stretched over the quad, so even the right end shows
  // the opaque colour.
  cropped.uv[2] = 0.25;
  draw({cropped});
  EXPECT_THAT(at(90), Is({200, 100, 50}));

  // Blue comes first in this order; read as RGBA these bytes would be red.
  resources->add(2, {QLM_RES_TEXTURE_BGRA8, {1, 1}, {255, 0, 0, 255}});
  EXPECT_THAT(draw({quadOf(QLM_SHADER_TEXTURED_QUAD, 2)}), Is(Qt::blue));

  // Three rows of coverage, full, half and none. A glyph quad and a solid quad with a mask must
  // both fade from red at the top to nothing at the bottom.
  resources->add(3, {QLM_RES_GLYPH_ATLAS_R8, {1, 3}, {255, 128, 0}});
  QlmQuad masked = red(QLM_SHADER_SOLID);
  masked.mask = 3;
  for (const QlmQuad& quad : {tinted(quadOf(QLM_SHADER_GLYPH, 3), {1, 0, 0, 1}), masked}) {
    EXPECT_THAT(draw({quad}), IsNear(QColor(half, 0, 0), 4));
    EXPECT_THAT(at(50, 2), Is(Qt::red));
    EXPECT_THAT(at(50, 97), Is(Qt::black));
  }

  // The alpha itself becomes a grey, so 128 shows as linear 0.5.
  draw({quadOf(QLM_SHADER_ALPHA_EXTRACT, 1)});
  EXPECT_THAT(at(90), Is({half, half, half}));
  QlmQuad keyed = quadOf(QLM_SHADER_LUMA_KEY, 1);
  // In linear light the left colour has a luma of about 0.22, under the key of 0.3, and vanishes.
  // The white on the right stays, with its own alpha.
  keyed.params[0] = 0.3F;
  draw({keyed});
  EXPECT_THAT(at(10), Is(Qt::black));
  EXPECT_THAT(at(90), Is({half, half, half}));
}

TEST_F(Drawing, GlyphWithoutAResourceIsABoxWithRoundedCorners) {
  QlmQuad box = red(QLM_SHADER_GLYPH);
  draw({box});
  EXPECT_THAT(at(0, 0), Is(Qt::red));

  // Half of the shorter side is a radius of 50 pixels round the point (50, 50). Pixel (10, 10)
  // lies about 57 away and is cut off, (20, 20) lies about 42 away and stays, and (60, 0) is on
  // the straight edge.
  box.params[6] = 0.5;
  draw({box});
  EXPECT_THAT(at(5, 10), Is(Qt::black));
  EXPECT_THAT(at(10, 20), Is(Qt::red));
  EXPECT_THAT(at(30, 0), Is(Qt::red));
}

TEST_F(Drawing, FadingTransitionsCrossWithoutDimming) {
  // A quarter of the way through, red keeps 0.75 and blue has 0.25. The shares add up to one, so
  // the black beneath does not show.
  for (const QlmShaderId shader : {QLM_SHADER_DISSOLVE, QLM_SHADER_ZOOM, QLM_SHADER_SOFT_FOCUS}) {
    EXPECT_THAT(draw({side(red(shader), 0.25, false), side(blue(shader), 0.25, true)}),
                Is({threeQuarters, 0, quarter}))
        << shader;
  }

  // At full progress the outgoing side is still red but has drawn in: it no longer reaches 9,
  // although its quad ends at 10.
  draw({side(red(QLM_SHADER_ZOOM, {0, 0, 0.1, 1}), 1, false)});
  EXPECT_THAT(at(7), Is(Qt::red));
  EXPECT_THAT(at(9), Is(Qt::black));
}

TEST_F(Drawing, WipesAndPushesTravelTheirWay) {
  // A quarter of the way through: a point that the new side has reached, and one that it has not.
  const std::tuple<Direction, QPoint, QPoint> ways[] = {{right, {23, 50}, {27, 50}},
                                                        {left, {77, 50}, {73, 50}},
                                                        {down, {50, 23}, {50, 27}},
                                                        {up, {50, 77}, {50, 73}}};
  // At progress 0.25 the edge lies 25 hundredths from the side where the new picture enters, and
  // the points lie 2 on either side of it.
  for (const QlmShaderId shader : {QLM_SHADER_WIPE, QLM_SHADER_PUSH}) {
    for (const auto& [direction, reached, unreached] : ways) {
      draw({side(red(shader), 0.25, false, direction), side(blue(shader), 0.25, true, direction)});
      EXPECT_THAT(at(reached.x(), reached.y()), Is(Qt::blue)) << shader << " " << direction;
      EXPECT_THAT(at(unreached.x(), unreached.y()), Is(Qt::red)) << shader << " " << direction;
    }
  }

  // Halfway through, the middle of the soft edge is in the middle of the picture, where half of
  // the blue shows.
  EXPECT_THAT(draw({side(blue(QLM_SHADER_WIPE), 0.5, true, right, 0.2F)}), IsNear(QColor(0, 0, half), 4));
  // At progress 0 the soft edge must not show yet, not even in the first column.
  draw({side(blue(QLM_SHADER_WIPE), 0, true, right, 0.2F)});
  EXPECT_THAT(at(0), Is(Qt::black));

  // A pillarboxed canvas does not spill into its bars, and a small shape crosses the whole screen.
  draw({side(red(QLM_SHADER_PUSH, {0.25, 0, 0.5, 1}), 0.5, false),
        side(blue(QLM_SHADER_PUSH, {0.1, 0, 0.1, 0.1}), 0.5, false)});
  // The red quad ends at 75, so nothing of it may show at 80.
  EXPECT_THAT(at(70), Is(Qt::red));
  EXPECT_THAT(at(80), Is(Qt::black));
  // The blue shape has gone half the screen, not half its own width: from 10 to 20 it has come to
  // 60 to 70.
  EXPECT_THAT(at(65, 5), Is(Qt::blue));
}

TEST_F(Drawing, ShowsTheVideoPictureThatTheCueNames) {
  const TempDir folder;
  const auto film = make_video(folder / "film.mp4",
                               {.colours = {"0xE04020", "white"}, .filter = "drawbox=w=iw/4:c=blue:t=fill"});
  resources->addVideo(1, film);
  QlmQuad video = quadOf(QLM_SHADER_NV12_TO_RGBA, 1);
  // The film shows its first colour for one second and then white.
  EXPECT_THAT(draw({video}, {pausedAt(1, 1500 * ms)}), LooksLike(Qt::white));
  EXPECT_THAT(draw({video}, {pausedAt(1, 900 * ms)}), LooksLike(QColor(0xE0, 0x40, 0x20)));
  video.opacity = 0.5;
  // Exactly at the change the second colour is due. White at half opacity over black is linear
  // 0.5.
  EXPECT_THAT(draw({video}, {pausedAt(1, 1000 * ms)}), LooksLike(QColor(half, half, half)));

  // Turning the film moves its blue stripe from the left side to the top.
  resources->addVideo(2, make_turned_copy(film, folder / "portrait.mp4", 90));
  draw({quadOf(QLM_SHADER_NV12_TO_RGBA, 2)}, {pausedAt(2, 1500 * ms)});
  EXPECT_THAT(at(50, 10), LooksLike(Qt::blue));
  EXPECT_THAT(at(5, 90), LooksLike(Qt::white));

  // The film is converted to the BT.601 matrix and tagged so. Decoding it with the BT.709 matrix
  // would give another green.
  resources->addVideo(
      3, make_video(folder / "601.mp4",
                    {.colours = {"0x20C040"},
                     .output_options = {"-vf", "scale=in_color_matrix=bt709:out_color_matrix=bt601",
                                        "-colorspace", "smpte170m"}}));
  EXPECT_THAT(draw({quadOf(QLM_SHADER_NV12_TO_RGBA, 3)}, {pausedAt(3, 0)}),
              LooksLike(QColor(0x20, 0xC0, 0x40)));
}

TEST_F(Drawing, HoldsTheOldBackgroundUntilTheNewVideoHasAPicture) {
  const TempDir folder;
  resources->addVideo(1, folder.write("damaged.mp4", "not a video"));
  resources->addVideo(2, make_video(folder / "film.mp4", {.colours = {"blue"}}));
  // The first video is damaged and brings no picture, so the red stays. The second one has a
  // picture, so the red is left out and black shows beside it.
  for (const auto& [video, old] : {std::pair(1, Qt::red), {2, Qt::black}}) {
    MadeUpFrame frame{{red(QLM_SHADER_SOLID), quadOf(QLM_SHADER_NV12_TO_RGBA, video, {0, 0, 0.5, 1})},
                      {pausedAt(video, 0)}};
    frame.header.hold_resource = video;
    // The one quad at the front of the list, the red one, is what is held for the video.
    frame.header.hold_count = 1;
    ASSERT_EQ(render(frame), QLM_OK);
    EXPECT_THAT(at(25), LooksLike(video == 2 ? Qt::blue : Qt::red));
    EXPECT_THAT(at(75), Is(old));
  }
}

// A video over the whole picture takes the place of the clear colour, which shows wherever the
// video does not reach, or when it brings no picture.
TEST_F(Drawing, AVideoOverEverythingHidesTheClearColourUnlessItHasNoPicture) {
  const TempDir folder;
  resources->addVideo(1, make_video(folder / "film.mp4", {.colours = {"blue"}}));
  resources->addVideo(2, folder.write("damaged.mp4", "not a video"));
  // The outermost pixels, because a video that falls short by one pixel would show the clear
  // colour there.
  const auto corners = [&] {
    return std::vector{image.pixelColor(0, 0), image.pixelColor(199, 0), image.pixelColor(0, 99),
                       image.pixelColor(199, 99)};
  };
  const auto overRed = [&](std::uint64_t video, const QRectF& place) {
    MadeUpFrame frame{{quadOf(QLM_SHADER_NV12_TO_RGBA, video, place)}, {pausedAt(video, 0)}};
    frame.header.clear_color[0] = 1;
    EXPECT_EQ(render(frame), QLM_OK) << qlm_render_metal_preview_last_error();
  };

  // The second place reaches beyond the picture on all sides and must count as covering it too.
  for (const QRectF& place : {QRectF(0, 0, 1, 1), QRectF(-0.5, -0.1, 2, 1.2)}) {
    overRed(1, place);
    EXPECT_THAT(corners(), testing::Each(LooksLike(Qt::blue))) << place.x();
  }
  // Inset by a twentieth, the video leaves the corners to the clear colour.
  overRed(1, {0.05, 0.05, 0.9, 0.9});
  EXPECT_THAT(corners(), testing::Each(Is(Qt::red)));
  EXPECT_THAT(at(50), LooksLike(Qt::blue));

  // What the picture before left must not show through a video that brings nothing.
  draw({tinted(quadOf(QLM_SHADER_SOLID), {0, 1, 0, 1})});
  // The damaged video covers everything but has nothing to show, so the clear still has to take
  // place and wipe out the green.
  overRed(2, {0, 0, 1, 1});
  EXPECT_THAT(corners(), testing::Each(Is(Qt::red)));
  EXPECT_THAT(at(50), Is(Qt::red));
}

TEST_F(Drawing, RefusesWhatItCannotDrawAndSaysWhy) {
  // The status is worked out before the body runs, so the text that is read here belongs to that
  // same call.
  const auto refusal = [](QlmStatus status) {
    return std::pair(status, std::string(qlm_render_metal_preview_last_error()));
  };
  const QlmFrame empty{};
  EXPECT_EQ(refusal(qlm_render_metal_preview(&renderer, nullptr, 1, 1, image.bits())),
            std::pair(QLM_ERR_INVALID_ARG, std::string("null arguments")));
  EXPECT_EQ(refusal(qlm_render_metal_preview(&renderer, &empty, 0, 1, image.bits())),
            std::pair(QLM_ERR_INVALID_ARG, std::string("invalid argument: zero-size preview target")));
  // Not wrong in itself, but wider than a target can be made, so it counts as an internal failure.
  EXPECT_EQ(refusal(qlm_render_metal_preview(&renderer, &empty, 1'000'000, 1, image.bits())),
            std::pair(QLM_ERR_INTERNAL,
                      std::string("preview render failed: preview target allocation failed at 1000000x1")));

  resources->add(7, {.isUnresolved = true});
  MadeUpFrame live{{quadOf(QLM_SHADER_TEXTURED_QUAD, 7)}};
  // With an output set the frame is a live one. A resource that is still being fetched then makes
  // it busy, and the message names the id.
  live.header.output = 1;
  EXPECT_EQ(refusal(render(live)),
            std::pair(QLM_ERR_BUSY, std::string("live frame not ready, nothing to draw yet for: 7")));

  // What the engine does not know is left out, and is picked up as soon as it does.
  EXPECT_THAT(draw({quadOf(QLM_SHADER_TEXTURED_QUAD, 8)}), Is(Qt::black));
  resources->addPicture(8, {Qt::green});
  EXPECT_THAT(draw({quadOf(QLM_SHADER_TEXTURED_QUAD, 8)}), Is(Qt::green));
  // A draw that succeeds empties the text of the last error.
  EXPECT_STREQ(qlm_render_metal_preview_last_error(), "");
}

TEST(QuadRenderer, BatchesCountsAndDrawsLevelBars) {
  const auto context = makeHeadlessContext();
  const RenderTarget target({480, 100});
  const DrawSurface surface{target.framebuffer(), target.size(), true};
  QuadRenderer renderer(PipelineCache::load());

  const QlmQuad speck = quadOf(QLM_SHADER_SOLID, 0, {0, 0, 0.01, 0.01});
  // Two specks, a picture that does not exist, a shader that the manifest lacks, and then specks
  // up to 5001 quads.
  MadeUpFrame frame{
      {speck, speck, quadOf(QLM_SHADER_TEXTURED_QUAD, 5), quadOf(static_cast<QlmShaderId>(12))}};
  frame.quads.resize(5001, speck);
  renderer.encode(frame.record(), surface, {}, {});
  // The unknown shader is skipped, 4096 quads are taken and the other 904 overflow. The missing
  // picture splits the specks into two batches and fails as a third, so 4095 quads are drawn.
  EXPECT_EQ(renderer.stats(), (QuadRenderer::Stats{.quads = 4096,
                                                   .batches = 3,
                                                   .drawCalls = 4095,
                                                   .skipped = 1,
                                                   .overflowed = 904,
                                                   .failedBatches = 1}));

  QlmQuad bars = red(QLM_SHADER_AUDIO_BARS);
  bars.params[1] = audioLevelBars;
  frame.quads = {bars};
  surface.clear(frame.header.clear_color);
  // Only the first level is set, so the column at 52 is lit and the one at 60 stays black.
  renderer.encode(frame.record(), surface, {}, {}, {255});
  QImage image(target.size(), QImage::Format_RGBA8888);
  target.read(GL_RGBA, image.bits());
  EXPECT_THAT(image.pixelColor(52, 40), Is(Qt::red));
  EXPECT_THAT(image.pixelColor(60, 50), Is(Qt::black));
}

// A plain colour under everything becomes the clear, and quads that add nothing are not drawn; the
// picture is the same as drawing each in turn.
TEST(QuadRenderer, DrawsAPlainBackgroundAsTheClearAndLeavesOutWhatAddsNothing) {
  const auto context = makeHeadlessContext();
  const RenderTarget target({200, 100});
  const DrawSurface surface{target.framebuffer(), target.size(), true};
  QuadRenderer renderer(PipelineCache::load());
  QImage image(target.size(), QImage::Format_RGBA8888);
  const auto drawn = [&](std::vector<QlmQuad> quads) {
    // The counts add up from call to call, so one picture's share is a difference.
    const QuadRenderer::Stats before = renderer.stats();
    renderer.clearAndEncode(std::array<float, 4>{1, 0, 0, 1}, MadeUpFrame{std::move(quads)}.record(), surface,
                            {}, {});
    target.read(GL_RGBA, image.bits());
    return renderer.stats().quads - before.quads;
  };

  // Wider than the target on both sides, so it covers everything and can stand in for the red
  // clear.
  const QlmQuad grey = tinted(quadOf(QLM_SHADER_SOLID, 0, {-0.1, 0, 1.2, 1}), {0.5, 0.5, 0.5, 1});
  QlmQuad faded = red(QLM_SHADER_GLYPH);
  faded.opacity = 0;
  const QlmQuad clear = tinted(quadOf(QLM_SHADER_SOLID), {0, 0, 0, 0});
  const QlmQuad corner = blue(QLM_SHADER_SOLID, {0, 0, 0.1, 0.1});
  // The grey becomes the clear, the quad with no opacity and the one with no colour are left out,
  // and only the corner is drawn.
  EXPECT_EQ(drawn({grey, faded, clear, corner}), 1U);
  EXPECT_THAT(image.pixelColor(100, 50), Is(QColor(half, half, half)));
  EXPECT_THAT(image.pixelColor(5, 5), Is(Qt::blue));

  // Only what comes first is a clear: a plain colour drawn later still covers what lies beneath.
  EXPECT_EQ(drawn({corner, grey}), 2U);
  EXPECT_THAT(image.pixelColor(5, 5), Is(QColor(half, half, half)));

  QlmQuad seeThrough = grey;
  seeThrough.opacity = 0.5;
  // A see-through grey must let the clear show, so it is drawn: half of the red plus half of 0.5
  // gives 0.75, and the other channels get 0.25.
  EXPECT_EQ(drawn({seeThrough}), 1U);
  EXPECT_THAT(image.pixelColor(100, 50), Is(QColor(225, quarter, quarter)));
}

}  // namespace
}  // namespace qlm
