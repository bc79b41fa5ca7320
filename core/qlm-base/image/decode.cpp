/*
 * Tells a picture's format from its leading bytes and passes the file to that format's reader.
 * `codec_for` joins `sniff_image_format` to a table of functions, and measuring and decoding both
 * go through it. The size checks that the readers share are here too, so that a size claimed by a
 * header is tested before memory is taken for it.
 */
#include "core/qlm-base/image/decode.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "core/qlm-base/image/codecs.h"
#include "core/qlm-base/image/resize.h"

namespace qlm_base {
namespace {

using namespace std::string_view_literals;
using codecs::FileBytes;

struct Codec {
  ImageFormat format;
  ImageSize (*measure)(FileBytes);
  Image (*decode)(FileBytes);
};

// Needs an entry for each format that `sniff_image_format` can answer, because `codec_for` uses
// what it finds without checking for the end.
constexpr std::array all_codecs{
    Codec{ImageFormat::Png, codecs::measure_png, codecs::decode_png},
    Codec{ImageFormat::Jpeg, codecs::measure_jpeg, codecs::decode_jpeg},
    Codec{ImageFormat::Gif, codecs::measure_gif, codecs::decode_gif},
    Codec{ImageFormat::WebP, codecs::measure_webp, codecs::decode_webp},
    Codec{ImageFormat::Bmp, codecs::measure_bmp, codecs::decode_bmp},
    Codec{ImageFormat::Tiff, codecs::measure_tiff, codecs::decode_tiff},
};

// The form name follows the four letters of "RIFF" and a four-byte length.
constexpr std::size_t riff_form_offset = 8;

FileBytes bytes_of(std::string_view file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

const Codec& codec_for(std::string_view file) {
  const auto format = sniff_image_format(file);
  if (!format) throw ImageError("the image format could not be determined");
  return *std::ranges::find(all_codecs, *format, &Codec::format);
}

}  // namespace

void codecs::require_decodable(ImageSize size) {
  if (size.pixels() == 0) throw ImageError(fmt::format("it is {}x{}", size.width, size.height));
  // The limit itself is allowed: 16384x8192 is exactly 134217728 pixels and passes.
  if (size.pixels() > max_image_pixels) {
    throw ImageError(
        fmt::format("it is {}x{}, over the limit of {} pixels", size.width, size.height, max_image_pixels));
  }
}

void codecs::require_whole(const Image& image) {
  require_decodable(image.size);
  // A 2x3 picture must have 2 * 3 * 4 = 24 bytes.
  if (image.rgba.size() != image.size.pixels() * bytes_per_pixel) {
    throw ImageError(
        fmt::format("{} bytes are not {}x{} RGBA8", image.rgba.size(), image.size.width, image.size.height));
  }
}

Image codecs::allocate(ImageSize size) {
  require_decodable(size);
  return Image::blank(size);
}

std::optional<ImageFormat> sniff_image_format(std::string_view file) {
  if (file.starts_with("\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
  if (file.starts_with("\xff\xd8\xff")) return ImageFormat::Jpeg;
  if (file.starts_with("GIF87a") || file.starts_with("GIF89a")) return ImageFormat::Gif;
  // The length is tested first because `substr` throws std::out_of_range when it starts past the
  // end.
  if (file.starts_with("RIFF") && file.size() > riff_form_offset &&
      file.substr(riff_form_offset).starts_with("WEBP"))
    return ImageFormat::WebP;
  if (file.starts_with("BM")) return ImageFormat::Bmp;
  // The `sv` suffix keeps the zero bytes. As plain C strings these would end at the zero, and "MM"
  // alone would pass for a TIFF. II and MM give the byte order; * and + are the version numbers 42
  // and 43.
  for (const auto magic : {"II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv}) {
    if (file.starts_with(magic)) return ImageFormat::Tiff;
  }
  return std::nullopt;
}

ImageSize measure_image(std::string_view file) { return codec_for(file).measure(bytes_of(file)); }

Image decode_image(std::string_view file) { return codec_for(file).decode(bytes_of(file)); }

Image decode_image_within_width(std::string_view file, std::uint32_t max_width) {
  const Codec& codec = codec_for(file);
  // The size is measured and checked before any pixels are decoded, and the target is worked out
  // from the full size.
  const ImageSize full = codec.measure(bytes_of(file));
  codecs::require_decodable(full);
  const ImageSize target = size_within_width(full, max_width);
  // A JPEG may come out of its reader already reduced, but no narrower than the target, so the
  // resize still brings it to the exact size. The other formats are decoded in full first.
  return resize_image(codec.format == ImageFormat::Jpeg
                          ? codecs::decode_jpeg_reduced(bytes_of(file), target.width)
                          : codec.decode(bytes_of(file)),
                      target);
}

}  // namespace qlm_base
