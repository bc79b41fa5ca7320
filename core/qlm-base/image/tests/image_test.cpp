/*
 * Tests the codecs, the orientation and the resizing through the public functions. Most cases draw
 * a three-coloured flag whose patches show any mirroring or turning, encode it, and check size and
 * colours after decoding. Other formats are made by running ffmpeg, which must be on the path; its
 * files go to a temporary folder.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/qlm-base/files.h"
#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-base/image/resize.h"
#include "tests/support/temp_dir.h"

namespace qlm_base {
namespace {

using namespace std::string_literals;
using Pixel = std::array<std::uint8_t, 4>;

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel green{0, 255, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};

// Red top left, green top right, blue below.
Image flag(ImageSize size) {
  Image image = Image::blank(size);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      // The lower half is blue whatever the column; only the upper half is split.
      std::ranges::copy(y >= size.height / 2 ? blue : x < size.width / 2 ? red : green, image.pixel(x, y));
    }
  }
  return image;
}

void expect_pixel(const Image& image, std::size_t x, std::size_t y, Pixel wanted) {
  // The tolerance of 12 absorbs what lossy coding and resampling change.
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_NEAR(image.pixel(x, y)[i], wanted[i], 12) << x << ',' << y;
}

void expect_flag(const Image& image, ImageSize size) {
  // Stops this helper on a wrong size, before pixels that may not exist are read.
  ASSERT_EQ(image.size, size);
  // Samples at the quarter points, well inside each patch, where blending at the borders does not
  // reach.
  expect_pixel(image, size.width / 4, size.height / 4, red);
  expect_pixel(image, size.width * 3 / 4, size.height / 4, green);
  expect_pixel(image, size.width / 4, size.height * 3 / 4, blue);
}

TEST(Image, ReadsEveryFormatAndRefusesItsTruncation) {
  const qlm_test::TempDir folder;
  const auto source = folder.write("source.png", encode_png(flag({256, 128})));
  // The first entry has 16 bits a channel, to show that deep pictures keep their brightness.
  for (const auto& [name, options] : {std::pair{"deep.png", "-pix_fmt rgb48be"},
                                      {"a.jpg", "-q:v 2"},
                                      {"a.gif", ""},
                                      {"a.webp", "-lossless 1"},
                                      {"a.tiff", ""}}) {
    SCOPED_TRACE(name);
    const auto path = folder / name;
    // Without a converted file the rest of the loop has nothing to read, so a failure ends the
    // test.
    ASSERT_EQ(
        std::system(
            fmt::format("ffmpeg -v error -i '{}' {} '{}'", source.string(), options, path.string()).c_str()),
        0);
    const std::string file = read_file(path);
    EXPECT_EQ(measure_image(file), (ImageSize{256, 128}));
    expect_flag(decode_image(file), {256, 128});
    // The height follows the aspect: 128 * 50 / 256 = 25.
    expect_flag(decode_image_within_width(file, 50), {50, 25});
    // The cut falls within the picture data, with the header intact, so a decoder that filled in
    // the missing part would fail here.
    EXPECT_THROW(decode_image(file.substr(0, file.size() * 3 / 4)), ImageError);
  }
  EXPECT_THROW(decode_image("not a picture"), ImageError);
}

TEST(Image, PngKeepsStraightAlphaExactly) {
  // An alpha of 3 exposes any detour through multiplied colours: 200 would become 2 and come back
  // as 170.
  const Image image{{2, 1}, {200, 100, 50, 3, 1, 2, 3, 255}};
  EXPECT_EQ(decode_image(encode_png(image)).rgba, image.rgba);
  // Four pixels need 16 bytes, and only 8 are given.
  EXPECT_THROW(encode_png({{2, 2}, image.rgba}), ImageError);
}

// Stored rows read back as the very pixels, across many deflate blocks and chunks, through our
// reader and through a reader of another make.
TEST(Image, AStoredPngReadsBackAsTheSamePixels) {
  // Chosen to cross every boundary: 397 rows of 4,004 bytes and a filter byte make 1,589,985
  // bytes, so 25 blocks in two chunks, with blocks ending in mid-row.
  Image image = Image::blank({1'001, 397});
  // The pattern repeats every 2,048 bytes, which does not divide a row, so a row out of place
  // would show.
  for (std::size_t at = 0; at < image.rgba.size(); ++at) image.rgba[at] = std::uint8_t((at * 7919) >> 3);
  const std::string stored = encode_png_stored(image);
  // Nothing is compressed, so the framing comes on top of the full pixel data.
  EXPECT_GT(stored.size(), image.rgba.size());
  EXPECT_EQ(decode_image(stored).rgba, image.rgba);
  EXPECT_EQ(decode_image(stored).rgba, decode_image(encode_png(image)).rgba);

  const qlm_test::TempDir folder;
  const auto path = folder.write("stored.png", stored);
  const auto copy = folder / "copy.png";
  ASSERT_EQ(std::system(fmt::format("ffmpeg -v error -i '{}' -pix_fmt rgba '{}'", path.string(), copy.string()).c_str()),
            0);
  EXPECT_EQ(decode_image(read_file(copy)).rgba, image.rgba);

  // The smallest shape: 9 bytes in a single block that is both first and last.
  EXPECT_EQ(decode_image(encode_png_stored({{2, 1}, {200, 100, 50, 3, 1, 2, 3, 255}})).rgba,
            (std::vector<std::uint8_t>{200, 100, 50, 3, 1, 2, 3, 255}));
  // Here the buffer is far too long for its size; a surplus is refused like a shortage.
  EXPECT_THROW(encode_png_stored({{2, 2}, image.rgba}), ImageError);
}

TEST(Image, JpegWithoutItsEndMarkerIsStillWhole) {
  const std::string file = encode_jpeg(flag({64, 32}), 85);
  // The end marker is the last two bytes.
  expect_flag(decode_image(file.substr(0, file.size() - 2)), {64, 32});
}

TEST(Image, APhotographTakenOnItsSideIsTurnedUpright) {
  // An APP1 segment with one big-endian directory entry, orientation 6. Its length, 0x22, is 34:
  // itself 2, the Exif header 6, the TIFF header 8, the count 2, the entry 12 and the closing
  // offset 4. The `s` suffix keeps the zeros, and the break after \x22 keeps the E from being read
  // as a hex digit.
  const auto turn_clockwise =
      "\xff\xe1\0\x22"
      "Exif\0\0"
      "MM\0*\0\0\0\x08"
      "\0\1"
      "\x01\x12\0\3\0\0\0\1\0\6\0\0"
      "\0\0\0\0"s;
  // Goes in right behind the two bytes of the start marker.
  const std::string file = encode_jpeg(flag({64, 32}), 85).insert(2, turn_clockwise);
  EXPECT_EQ(measure_image(file), (ImageSize{32, 64}));
  const Image image = decode_image(file);
  // A clockwise turn brings the stored top left to the top right, the top right to the bottom
  // right, and the lower half to the left.
  expect_pixel(image, 24, 16, red);
  expect_pixel(image, 24, 48, green);
  expect_pixel(image, 8, 16, blue);
}

TEST(Image, AClaimedSizeOverTheLimitIsRefusedBeforeDecoding) {
  // The header claims 65535x65535 while the only frame is a single pixel.
  const auto gif =
      "GIF89a\xff\xff\xff\xff\x80\0\0"
      "\0\0\0\xff\xff\xff"
      ",\0\0\0\0\1\0\1\0\0\2\2D\1\0;"s;
  // The size in the message shows that the limit refused it, not some damage in the data.
  EXPECT_THAT([&] { decode_image(gif); },
              testing::ThrowsMessage<ImageError>(testing::HasSubstr("65535x65535")));
}

TEST(Image, DownscalingAveragesInsteadOfSampling) {
  // Columns alternate between 0 and 255 in all four channels. Picking single pixels would give one
  // or the other; only an average comes near 128.
  Image stripes = Image::blank({96, 4});
  for (std::size_t i = 0; i < stripes.rgba.size(); ++i) stripes.rgba[i] = i / 4 % 2 == 0 ? 0 : 255;
  expect_pixel(resize_image(stripes, {8, 1}), 4, 0, {128, 128, 128, 128});
  EXPECT_EQ(size_within_width({1080, 1920}, 320), (ImageSize{320, 568}));
  EXPECT_EQ(size_within_width({9000, 2}, 320), (ImageSize{320, 1}));
}

}  // namespace
}  // namespace qlm_base
