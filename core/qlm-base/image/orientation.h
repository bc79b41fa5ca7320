// How a camera says that it was held, and turning its picture upright. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/qlm-base/image/image.h"

namespace qlm_base {

// The way from stored to upright pixels: swap the axes first, then mirror.
struct Orientation {
  bool transpose = false;
  bool mirror_x = false;
  bool mirror_y = false;

  // Reads a JPEG's APP1 segment; nothing when it is not Exif or states no orientation.
  static std::optional<Orientation> from_exif(std::span<const std::uint8_t> segment);

  [[nodiscard]] ImageSize upright(ImageSize stored) const;
  [[nodiscard]] Image upright(Image stored) const;

  bool operator==(const Orientation&) const = default;
};

}  // namespace qlm_base
