// Resampling of still pictures. Pure functions.
#pragma once

#include <cstdint>

#include "core/qlm-base/image/image.h"

namespace qlm_base {

// `size`, narrowed to at most `max_width` at the same aspect. The height is rounded down, but is at least 1.
ImageSize size_within_width(ImageSize size, std::uint32_t max_width);

// Resamples each channel with a triangle filter. Throws ImageError when either size is empty.
Image resize_image(Image source, ImageSize target);

}  // namespace qlm_base
