// The per-format readers behind decode.h. Not for use outside this folder.
#pragma once

#include <cstdint>
#include <span>

#include "core/qlm-base/image/image.h"

namespace qlm_base::codecs {

using FileBytes = std::span<const std::uint8_t>;

// Room for a picture of a size that a file claims; refuses empty and oversized ones.
Image allocate(ImageSize size);
void require_decodable(ImageSize size);

// Refuses a picture whose bytes do not match its size.
void require_whole(const Image& image);

ImageSize measure_png(FileBytes file);
ImageSize measure_jpeg(FileBytes file);
ImageSize measure_gif(FileBytes file);
ImageSize measure_webp(FileBytes file);
ImageSize measure_bmp(FileBytes file);
ImageSize measure_tiff(FileBytes file);

Image decode_png(FileBytes file);
Image decode_jpeg(FileBytes file);
Image decode_gif(FileBytes file);
Image decode_webp(FileBytes file);
Image decode_bmp(FileBytes file);
Image decode_tiff(FileBytes file);

// Decodes at a half, a quarter or an eighth of the size, as long as the upright picture stays `min_width`
// wide.
Image decode_jpeg_reduced(FileBytes file, std::uint32_t min_width);

}  // namespace qlm_base::codecs
