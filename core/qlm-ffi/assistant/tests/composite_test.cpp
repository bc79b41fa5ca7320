/*
 * Checks how `Composite::draw` finishes a window's picture: it fits output frames into preview
 * panes, outlines and labels elements, and returns a new PNG with notes on what it could not draw.
 * Each test builds a plain picture in memory, passes panes, labels and a frame callback, then
 * decodes the result and checks single pixels at the edges where a rounding or clipping slip would
 * show. A pane that gets no frame yields a note and leaves the call successful, while a picture
 * that cannot be decoded makes the whole call fail. `decode_canvas`, which reads the incoming PNG,
 * is also tested directly.
 */
#include "core/qlm-ffi/assistant/composite.h"

#include <gmock/gmock.h>
#include <png.h>

#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/image/encode.h"

namespace qlm_ffi::assistant {
namespace {

using qlm_net::ui_snapshot::HandleSpot;
using qlm_net::ui_snapshot::PreviewPane;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Measured in window units, which `Composite::scale` turns into pixels: at scale 2, a width of 200
// covers 400 pixels.
pb::UiRect rect(double x, double y, double width, double height) {
  pb::UiRect made;
  made.set_x(x);
  made.set_y(y);
  made.set_width(width);
  made.set_height(height);
  return made;
}

// `rgba` holds four bytes a pixel, so the loop steps by 4 and writes one whole pixel each time.
qlm_base::Image filled(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> colour) {
  qlm_base::Image image = qlm_base::Image::blank({width, height});
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) std::ranges::copy(colour, image.rgba.begin() + i);
  return image;
}

// Widened to int so that gtest prints a mismatch as plain numbers and not as characters.
std::array<int, 4> at(const qlm_base::Image& image, std::size_t x, std::size_t y) {
  const std::uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// A PNG in one of libpng's own layouts, such as grey with alpha or a palette.
std::string png_as(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                   const std::vector<std::uint8_t>& samples, const std::vector<std::uint8_t>& colormap = {}) {
  // The braces zero the struct; libpng needs its `opaque` pointer to be null before a write.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // A palette entry is three bytes, so only RGB palettes fit: six bytes make two entries.
  image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 3);
  png_alloc_size_t length = 0;
  // With a null buffer libpng writes nothing and only puts the size needed into `length`. The row
  // stride of 0 means rows packed without gaps.
  EXPECT_NE(png_image_write_to_memory(&image, nullptr, &length, 0, samples.data(), 0,
                                      colormap.empty() ? nullptr : colormap.data()),
            0);
  std::string file(length, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, file.data(), &length, 0, samples.data(), 0,
                                      colormap.empty() ? nullptr : colormap.data()),
            0)
      << image.message;
  // The second call sets `length` to the bytes really written, so anything beyond that is cut off.
  file.resize(length);
  return file;
}

// For tests in which no frame may be fetched: being called at all fails the test, and the returned
// error only satisfies the signature.
const FrameSource no_frames = [](std::uint64_t, std::uint32_t,
                                 std::uint32_t) -> std::expected<std::string, std::string> {
  ADD_FAILURE() << "a frame was asked for";
  return std::unexpected(std::string("none"));
};

TEST(Composite, WithNothingToDrawTheShellsPictureComesBackAsItWas) {
  // These bytes cannot be decoded, so success proves that the picture is handed back without being
  // read.
  const std::string png = "not even a picture";
  // Neither pane names an output in `mirrors`, so there is no frame to ask for and each only earns
  // a note.
  const std::vector<PreviewPane> panes{{.frame = rect(0, 0, 10, 10), .label = "Program"}, {.label = "Stage"}};
  const auto composed = Composite{}.draw(png, no_frames, panes, std::nullopt);
  ASSERT_TRUE(composed.has_value());
  EXPECT_EQ(composed->png, png);
  EXPECT_THAT(composed->notes, ElementsAre("preview \"Program\": no frame (drawn on the GPU)",
                                           "preview \"Stage\": no frame (drawn on the GPU)"));
}

TEST(Composite, AFrameIsFittedIntoItsPaneAndCentredOnBlack) {
  const std::string png = qlm_base::encode_png(filled(500, 300, {255, 255, 255, 255}));
  std::vector<std::array<std::uint32_t, 3>> asked;
  const FrameSource frames = [&](std::uint64_t output, std::uint32_t w,
                                 std::uint32_t h) -> std::expected<std::string, std::string> {
    asked.push_back({static_cast<std::uint32_t>(output), w, h});
    // One output failing must not spoil the other pane or the call: it becomes the reason in that
    // pane's note.
    if (output == 2) return std::unexpected(std::string("nothing is published to this output"));
    // The frame is not the size asked for, which forces the fitting, and its alpha of 128 must be
    // ignored. Blended over black, the colour would come out near 100, 50, 25.
    return qlm_base::encode_png(filled(400, 225, {200, 100, 50, 128}));
  };
  const std::vector<PreviewPane> panes{
      {.frame = rect(50, 50, 200, 100), .label = "Program", .token = 9, .mirrors = 1},
      {.frame = rect(0, 0, 20, 10), .label = "Stage", .mirrors = 2}};
  const std::vector<HandleSpot> handles;
  const Composite composite{.origin_x = 0, .origin_y = 0, .scale = 2, .outputs_allowed = true};
  const auto composed = composite.draw(png, frames, panes, std::nullopt);
  ASSERT_TRUE(composed.has_value()) << composed.error();
  // Frames are asked for at the pane's size in pixels: 200 by 100 at scale 2 is 400 by 200.
  EXPECT_THAT(
      asked, ElementsAre(std::array<std::uint32_t, 3>{1, 400, 200}, std::array<std::uint32_t, 3>{2, 40, 20}));
  EXPECT_THAT(composed->notes,
              ElementsAre("preview \"Stage\": no frame (nothing is published to this output)"));
  const qlm_base::Image picture = qlm_base::decode_image(composed->png);
  // 400 by 225 into 400 by 200 pixels is 355 by 200: 22 black columns on the left, 23 on the right.
  EXPECT_EQ(at(picture, 100, 100), (std::array<int, 4>{0, 0, 0, 255}));
  // The pane starts at column 100, so with 22 black columns the frame runs from 122 to 476, and
  // black resumes at 477. Column 500 is the first outside the pane.
  EXPECT_EQ(at(picture, 121, 150), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(at(picture, 122, 150), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(at(picture, 476, 299), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(at(picture, 477, 150), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(at(picture, 500, 150), (std::array<int, 4>{255, 255, 255, 255}));
  // The pane whose frame failed is filled with dark grey, distinct from the black bars round a
  // fitted frame.
  EXPECT_EQ(at(picture, 5, 5), (std::array<int, 4>{24, 24, 24, 255}));
}

TEST(Composite, WithoutRunThePlaylistAPaneIsDarkAndSaysWhy) {
  const std::string png = qlm_base::encode_png(filled(100, 100, {255, 255, 255, 255}));
  // The second pane has an output but no rectangle. Its note gives that as the reason, not the
  // permission.
  const std::vector<PreviewPane> panes{
      {.frame = rect(10, 10, 20, 20), .label = "Program", .token = 4, .mirrors = 1},
      {.label = "Side", .mirrors = 3}};
  // `node_token` matches the first pane's `token`, which is how the note gets its "@e7". The
  // handle has no frame, so there is nothing to outline.
  const std::vector<HandleSpot> handles{{.handle = 7, .node_token = 4, .role = 31}};
  const auto composed = Composite{}.draw(png, no_frames, panes, Composite::Labels{handles, 1});
  ASSERT_TRUE(composed.has_value());
  EXPECT_THAT(composed->notes,
              ElementsAre("@e7 preview \"Program\": no frame (needs Run the playlist)",
                          "preview \"Side\": no frame (the capture failed: the pane has no frame)",
                          "labels: none drawn (nothing printed is interactive, on screen and framed)"));
  const qlm_base::Image picture = qlm_base::decode_image(composed->png);
  EXPECT_EQ(at(picture, 10, 10), (std::array<int, 4>{24, 24, 24, 255}));
  // The pane covers pixels 10 to 29 both ways, so 30 is the first one left white.
  EXPECT_EQ(at(picture, 30, 30), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(Composite, LabelsOutlineTheirElementAndStayInsideThePicture) {
  const std::string png = qlm_base::encode_png(filled(200, 100, {255, 255, 255, 255}));
  // Handles 4 and 5 share a rectangle, so one look at its corner below covers both. Only handle 3
  // should be drawn.
  const std::vector<HandleSpot> handles{
      {.handle = 3, .frame = rect(190, 10, 10, 60), .window_token = 1, .role = 13},
      {.handle = 4, .frame = rect(20, 60, 30, 20), .window_token = 1, .role = 19, .offscreen = true},
      {.handle = 5, .frame = rect(20, 60, 30, 20), .window_token = 2, .role = 13},
      {.handle = 6, .frame = rect(60, 60, 30, 20), .window_token = 1, .role = 27}};
  const auto composed = Composite{}.draw(png, no_frames, {}, Composite::Labels{handles, 1});
  ASSERT_TRUE(composed.has_value());
  EXPECT_TRUE(composed->notes.empty());
  const qlm_base::Image picture = qlm_base::decode_image(composed->png);
  // The outline's bottom row; the label above it moved left to end at the picture's edge.
  EXPECT_EQ(at(picture, 195, 69), (std::array<int, 4>{255, 45, 145, 255}));
  EXPECT_EQ(at(picture, 190, 50), (std::array<int, 4>{255, 45, 145, 255}));
  EXPECT_EQ(at(picture, 195, 50), (std::array<int, 4>{255, 255, 255, 255}));
  // Red is 255 in both the outline and the white ground, so a lower value marks the label's box.
  // It reaches column 199, the picture's last, and column 188, left of the element's own edge at
  // 190.
  EXPECT_EQ(at(picture, 199, 10)[0], 16);
  EXPECT_LT(at(picture, 188, 10)[0], 255);
  // Offscreen, another window's and a heading: nothing drawn.
  EXPECT_EQ(at(picture, 20, 60), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(at(picture, 60, 60), (std::array<int, 4>{255, 255, 255, 255}));

  // This element could be drawn but belongs to window 9 while window 1 is pictured, so the note
  // gives a different reason from the one for elements that cannot be drawn.
  const std::vector<HandleSpot> elsewhere{
      {.handle = 1, .frame = rect(0, 0, 5, 5), .window_token = 9, .role = 13}};
  EXPECT_THAT(Composite{}.draw(png, no_frames, {}, Composite::Labels{elsewhere, 1})->notes,
              ElementsAre("labels: none drawn (none of the printed elements is in the pictured window)"));
}

TEST(Composite, AtScaleTwoTheLabelIsTwiceAsLarge) {
  const std::string png = qlm_base::encode_png(filled(200, 200, {255, 255, 255, 255}));
  const std::vector<HandleSpot> one{
      {.handle = 1, .frame = rect(10, 10, 40, 40), .window_token = 1, .role = 13}};
  const auto small =
      qlm_base::decode_image(Composite{}.draw(png, no_frames, {}, Composite::Labels{one, 1})->png);
  const auto large =
      qlm_base::decode_image(Composite{.scale = 2}.draw(png, no_frames, {}, Composite::Labels{one, 1})->png);
  // Counts pixels to the right until red reaches 255, the value in both the outline and the white
  // ground.
  const auto box_width = [](const qlm_base::Image& image, std::size_t left, std::size_t y) {
    std::size_t x = left;
    while (x < image.size.width && image.pixel(x, y)[0] != 255) ++x;
    return x - left;
  };
  // One pixel inside the element's corner, which is at 10 in the small picture and at 20 in the
  // large one.
  const std::size_t narrow = box_width(small, 11, 11), wide = box_width(large, 21, 21);
  // Without a label both widths would be 0 and the comparison below would pass, so this check is
  // needed. For a width of 15, that comparison accepts 26 to 34.
  EXPECT_GT(narrow, 8U);
  EXPECT_NEAR(static_cast<double>(wide), 2.0 * static_cast<double>(narrow), 4.0);
}

TEST(Composite, GreyAlphaAndPalettePicturesAreReadAndABrokenOneIsRefused) {
  const std::vector<PreviewPane> none;
  const std::vector<HandleSpot> handles;
  const std::string grey = png_as(PNG_FORMAT_GA, 2, 1, {100, 50, 200, 0});
  // Labels are passed, though empty, so that the picture is really decoded; with `nullopt` the
  // first test gets even unreadable bytes back.
  const auto kept = Composite{}.draw(grey, no_frames, none, Composite::Labels{handles, 1});
  ASSERT_TRUE(kept.has_value()) << kept.error();
  const qlm_base::Image picture = qlm_base::decode_image(kept->png);
  // Grey is copied to all three colours and alpha is kept as it was, without being multiplied in.
  EXPECT_EQ(at(picture, 0, 0), (std::array<int, 4>{100, 100, 100, 50}));

  // The samples are palette indexes: pixel 1 uses entry 1, which is blue, and comes out opaque.
  const std::string palette = png_as(PNG_FORMAT_RGB_COLORMAP, 2, 1, {0, 1}, {255, 0, 0, 0, 0, 255});
  const auto expanded = decode_canvas(palette);
  ASSERT_TRUE(expanded.has_value()) << expanded.error();
  EXPECT_EQ(at(*expanded, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));

  // The eight signature bytes are right and the rest is not, so a matching signature alone does
  // not make a PNG.
  const auto broken =
      Composite{}.draw("\x89PNG\r\n\x1a\nrubbish", no_frames, none, Composite::Labels{handles, 1});
  ASSERT_FALSE(broken.has_value());
  EXPECT_THAT(broken.error(), StartsWith("Quillmere's picture was unusable: the picture is not a PNG: "));
  std::string cut = qlm_base::encode_png(filled(64, 64, {1, 2, 3, 255}));
  // Half the file still holds the header, so this fails later, while reading the pixels, and gives
  // another message.
  cut.resize(cut.size() / 2);
  EXPECT_THAT(decode_canvas(cut).error(), StartsWith("the picture could not be read: "));
}

}  // namespace
}  // namespace qlm_ffi::assistant
