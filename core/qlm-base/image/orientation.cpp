/*
 * Finds the orientation in a JPEG's Exif segment and rearranges pixels to match it. The segment is
 * read as a small TIFF block: byte order, offset of the first directory, then its entries until
 * one states a usable orientation. Every number goes through one bounds-checked reader, so a cut
 * or false offset yields zeros rather than a read outside the segment. The value found picks a row
 * of a table of axis swaps and mirrorings, which the two `upright` methods apply to a size or a
 * picture.
 */
#include "core/qlm-base/image/orientation.h"

#include <algorithm>
#include <array>

namespace qlm_base {
namespace {

constexpr std::array<std::uint8_t, 6> exif_header{'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint32_t orientation_tag = 0x0112;
// Tag, type, count and value take 2, 2, 4 and 4 bytes, which puts the value at 8.
constexpr std::size_t entry_bytes = 12;
constexpr std::size_t entry_value_offset = 8;

// By the tag's value, from 1.
constexpr std::array<Orientation, 8> orientations{{{false, false, false},
                                                   {false, true, false},
                                                   {false, true, true},
                                                   {false, false, true},
                                                   {true, false, false},
                                                   {true, true, false},
                                                   {true, true, true},
                                                   {true, false, true}}};

// An unsigned number in the block's own byte order; 0 past its end.
std::uint32_t tiff_number_at(std::span<const std::uint8_t> tiff, std::size_t offset, std::size_t bytes) {
  // Also turns away an empty block, on which `front` must not be called.
  if (offset + bytes > tiff.size()) return 0;
  const bool big_endian = tiff.front() == 'M';
  std::uint32_t value = 0;
  // Takes the most significant byte first in either order: 00 06 after "MM" and 06 00 after "II"
  // both give 6.
  for (std::size_t i = 0; i < bytes; ++i)
    value = value << 8 | tiff[offset + (big_endian ? i : bytes - 1 - i)];
  return value;
}

}  // namespace

std::optional<Orientation> Orientation::from_exif(std::span<const std::uint8_t> segment) {
  if (segment.size() < exif_header.size() ||
      !std::ranges::equal(segment.first(exif_header.size()), exif_header)) {
    return std::nullopt;
  }
  const auto tiff = segment.subspan(exif_header.size());
  const std::size_t directory = tiff_number_at(tiff, 4, 4);
  const std::size_t entries = tiff_number_at(tiff, directory, 2);
  // The count has two bytes, so a false one costs at most 65,535 turns; entries past the end read
  // as tag 0 and are skipped.
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + i * entry_bytes;
    if (tiff_number_at(tiff, entry, 2) != orientation_tag) continue;
    const std::size_t value = tiff_number_at(tiff, entry + entry_value_offset, 2);
    // The value 6 picks the sixth row, a swap and a horizontal mirror. A value outside 1 to 8 is
    // passed over and the search goes on.
    if (value >= 1 && value <= orientations.size()) return orientations[value - 1];
  }
  return std::nullopt;
}

ImageSize Orientation::upright(ImageSize stored) const {
  return transpose ? ImageSize{stored.height, stored.width} : stored;
}

Image Orientation::upright(Image stored) const {
  if (*this == Orientation{}) return stored;
  Image turned = Image::blank(upright(stored.size));
  const auto [width, height] = turned.size;
  // Walks the upright picture and asks where each pixel was stored, undoing the mirrors before the
  // swap. With value 6 and 64x32 stored, upright (31, 0) gives u = 0 and v = 0: the stored top
  // left lands at the top right.
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t v = mirror_y ? height - 1 - y : y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t u = mirror_x ? width - 1 - x : x;
      std::copy_n(transpose ? stored.pixel(v, u) : stored.pixel(u, v), bytes_per_pixel, turned.pixel(x, y));
    }
  }
  return turned;
}

}  // namespace qlm_base
