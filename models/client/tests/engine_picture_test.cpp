#include "models/client/engine_picture.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include "core/qlm-base/image/encode.h"

namespace qlm {
namespace {

// A picture wider than one stored block's rows line up with, with colours and alpha that vary by
// pixel, so that a row or a channel out of place shows.
qlm_base::Image sample(std::uint32_t width, std::uint32_t height) {
  qlm_base::Image image = qlm_base::Image::blank({width, height});
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = image.pixel(x, y);
      pixel[0] = std::uint8_t(x * 7 + y);
      pixel[1] = std::uint8_t(y * 3);
      pixel[2] = std::uint8_t(x ^ y);
      pixel[3] = std::uint8_t((x + y) % 5 == 0 ? 0 : 255 - x % 200);
    }
  }
  return image;
}

QImage byQt(const std::string& png) {
  return QImage::fromData(QByteArray::fromStdString(png), "PNG");
}

TEST(EnginePictureTest, AStoredPictureReadsAsQtReadsIt) {
  for (const auto [width, height] : {std::pair{1U, 1U}, {3U, 2U}, {1600U, 24U}, {17000U, 3U}}) {
    const std::string png = qlm_base::encode_png_stored(sample(width, height));
    const QImage expected = byQt(png);
    ASSERT_FALSE(expected.isNull());
    const QImage stored = decodeStoredPng(png);
    ASSERT_FALSE(stored.isNull()) << width << "x" << height;
    EXPECT_EQ(stored.format(), expected.format());
    EXPECT_EQ(stored, expected) << width << "x" << height;
    EXPECT_EQ(decodePng(png), expected);
  }
}

TEST(EnginePictureTest, ACompressedPictureGoesToQtsReader) {
  const std::string png = qlm_base::encode_png(sample(40, 30));
  EXPECT_TRUE(decodeStoredPng(png).isNull());
  EXPECT_EQ(decodePng(png), byQt(png));
  EXPECT_FALSE(decodePng(png).isNull());
}

TEST(EnginePictureTest, ADamagedStoredPictureDecodesToNothingOrToWhatQtReads) {
  const std::string whole = qlm_base::encode_png_stored(sample(300, 40));
  const std::size_t rows = whole.find("IDAT") + 4;
  std::vector<std::pair<const char*, std::string>> damaged;
  for (const std::size_t length : {std::size_t(0), std::size_t(7), std::size_t(20), rows, rows + 1, rows + 9,
                                   whole.size() / 2, whole.size() - 13, whole.size() - 1}) {
    damaged.emplace_back("cut short", whole.substr(0, length));
  }
  std::string taller = whole;
  taller[16 + 4 + 3] = char(41);  // the height in the header, one row more than the file holds
  damaged.emplace_back("taller than its rows", taller);
  std::string huge = whole;
  huge.replace(16, 8, std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8));
  damaged.emplace_back("too large to allocate", huge);
  std::string filtered = whole;
  filtered[rows + 2 + 5] = char(1);  // the first row's filter byte: "sub"
  damaged.emplace_back("a filtered row", filtered);
  std::string compressed = whole;
  compressed[rows + 2] = char(0x03);  // the first block, marked as compressed with fixed codes
  damaged.emplace_back("a compressed block", compressed);
  std::string lengths = whole;
  lengths[rows + 2 + 3] = char(lengths[rows + 2 + 3] ^ 1);  // the block length's complement no longer matches
  damaged.emplace_back("a block length and complement that differ", lengths);

  for (const auto& [what, png] : damaged) {
    EXPECT_TRUE(decodeStoredPng(png).isNull()) << what << ", " << png.size() << " bytes";
    EXPECT_EQ(decodePng(png), byQt(png)) << what;
  }
}

}  // namespace
}  // namespace qlm
