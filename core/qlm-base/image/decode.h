// The one reader of still pictures: PNG, JPEG, GIF, WebP, BMP and TIFF, told apart by their content.
// An animation gives its first frame, and a photograph is turned upright. Safe on any thread;
// every failure is an ImageError.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/qlm-base/image/image.h"

namespace qlm_base {

enum class ImageFormat { Png, Jpeg, Gif, WebP, Bmp, Tiff };

// 512 MiB of pixels. A header can claim any size, so larger pictures are refused before decoding.
inline constexpr std::uint64_t max_image_pixels = std::uint64_t{128} << 20;

std::optional<ImageFormat> sniff_image_format(std::string_view file);

// The size that decode_image would answer, from the headers alone.
ImageSize measure_image(std::string_view file);

Image decode_image(std::string_view file);

// The picture at size_within_width(its size, max_width). Much cheaper than decoding and resizing for a JPEG.
Image decode_image_within_width(std::string_view file, std::uint32_t max_width);

}  // namespace qlm_base
