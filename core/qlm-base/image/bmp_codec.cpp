// Uncompressed Windows bitmaps: with a palette, or with 16, 24 or 32 bits a pixel.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/qlm-base/image/codecs.h"

namespace qlm_base {
namespace {

using codecs::FileBytes;
using Masks = std::array<std::uint32_t, bytes_per_pixel>;

constexpr std::size_t file_header_size = 14;
constexpr std::size_t plain_info_size = 40;
constexpr std::size_t info_size_with_alpha = 56;
constexpr std::uint32_t uncompressed = 0;
constexpr std::uint32_t bit_fields = 3;
constexpr std::uint8_t full = 255;

// Reads `size` bytes, at most 4, as a little-endian number: the bytes 36 04 give 0x0436. The
// file's bytes are reached through here, so a read past the end becomes an ImageError.
std::uint32_t number_at(FileBytes file, std::uint64_t offset, std::size_t size = 4) {
  if (offset + size > file.size()) throw ImageError("the BMP data is cut short");
  std::uint32_t value = 0;
  for (std::size_t n = 0; n < size; ++n) value |= std::uint32_t{file[offset + n]} << 8 * n;
  return value;
}

struct Header {
  explicit Header(FileBytes file)
      : pixels_at(number_at(file, 10)),
        info_size(number_at(file, 14)),
        width(static_cast<std::int32_t>(number_at(file, 18))),
        height(static_cast<std::int32_t>(number_at(file, 22))),
        bits(number_at(file, 28, 2)),
        compression(number_at(file, 30)) {
    // An info block shorter than 40 bytes does not hold the fields at the offsets read above. A
    // negative width has to go here, because `size` casts it to unsigned.
    if (info_size < plain_info_size || width < 0) throw ImageError("the BMP header is damaged");
  }

  [[nodiscard]] ImageSize size() const {
    // The height is kept in 64 bits, so even the lowest 32-bit value, -2147483648, has an absolute
    // value that fits.
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(std::abs(height))};
  }
  [[nodiscard]] bool has_palette() const { return bits == 1 || bits == 4 || bits == 8; }
  // Rows are padded to four bytes.
  [[nodiscard]] std::uint64_t stride() const { return (std::uint64_t{size().width} * bits + 31) / 32 * 4; }

  std::uint64_t pixels_at;
  std::uint64_t info_size;
  std::int64_t width;
  // Negative when the rows run from the top.
  std::int64_t height;
  std::uint32_t bits;
  std::uint32_t compression;
};

// Where red, green, blue and alpha lie in a pixel, or in a palette's entry.
Masks masks_of(FileBytes file, const Header& header) {
  if (header.compression == uncompressed) {
    // Sixteen bits without masks of their own are five bits a channel with the top bit unused. The
    // alpha mask of 0 makes `channel_of` answer 255.
    return header.bits == 16 ? Masks{0x7C00, 0x03E0, 0x001F, 0} : Masks{0xFF0000, 0x00FF00, 0x0000FF, 0};
  }
  // The masks start at byte 14 + 40 = 54. The fourth is read when the info block is at least 40 +
  // 4 * 4 = 56 bytes long; in a shorter one, those bytes are not part of the header.
  constexpr std::size_t at = file_header_size + plain_info_size;
  return {number_at(file, at), number_at(file, at + 4), number_at(file, at + 8),
          header.info_size >= info_size_with_alpha ? number_at(file, at + 12) : 0};
}

std::uint32_t colour_at(FileBytes file, const Header& header, std::uint64_t row, std::uint64_t x) {
  const std::uint64_t bit = x * header.bits;
  if (!header.has_palette()) return number_at(file, row + bit / 8, header.bits / 8);
  // Palette indexes are packed from the high bits down. At 4 bits a pixel, x = 2 starts at bit 8
  // and is shifted by 4, the high half of byte 1; x = 3 starts at bit 12 and is shifted by 0, the
  // low half.
  const std::uint64_t index =
      number_at(file, row + bit / 8, 1) >> (8 - header.bits - bit % 8) & ((1U << header.bits) - 1);
  return number_at(file, file_header_size + header.info_size + 4 * index);
}

// A channel that the file lacks is full, which only alpha ever is.
std::uint8_t channel_of(std::uint32_t colour, std::uint32_t mask) {
  // Colour and mask sit at the same bit position, so dividing scales without a shift: 0x0200 under
  // 0x03E0 gives 512 * 255 / 992 = 131. The product needs 64 bits when the mask covers the top
  // byte.
  return mask == 0 ? full : static_cast<std::uint8_t>(std::uint64_t{colour & mask} * full / mask);
}

}  // namespace

ImageSize codecs::measure_bmp(FileBytes file) { return Header(file).size(); }

Image codecs::decode_bmp(FileBytes file) {
  const Header header(file);
  const bool known_depth =
      header.has_palette() || header.bits == 16 || header.bits == 24 || header.bits == 32;
  if (!known_depth || (header.compression != uncompressed && header.compression != bit_fields)) {
    throw ImageError("this kind of BMP is not supported");
  }
  const ImageSize size = header.size();
  // Has to come before the length check: with the pixels limited and at most 32 bits each, the
  // stride times the height cannot overflow.
  require_decodable(size);
  // Checks all rows at once, padding included, before memory is taken for the picture. Three
  // pixels of 24 bits take (72 + 31) / 32 * 4 = 12 bytes a row.
  if (header.pixels_at + header.stride() * size.height > file.size())
    throw ImageError("the BMP data is cut short");

  const Masks masks = masks_of(file, header);
  Image image = allocate(size);
  for (std::uint32_t y = 0; y < size.height; ++y) {
    // Rows are stored from the bottom up unless the height is negative: with a height of 3, y = 0
    // reads stored row 2.
    const std::uint64_t row =
        header.pixels_at + header.stride() * (header.height < 0 ? y : size.height - 1 - y);
    for (std::uint32_t x = 0; x < size.width; ++x) {
      const std::uint32_t colour = colour_at(file, header, row, x);
      std::ranges::transform(masks, image.pixel(x, y),
                             [colour](std::uint32_t mask) { return channel_of(colour, mask); });
    }
  }
  return image;
}

}  // namespace qlm_base
