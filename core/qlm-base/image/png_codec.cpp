#include <png.h>

#include "core/qlm-base/image/codecs.h"
#include "core/qlm-base/image/encode.h"

namespace qlm_base {
namespace {

// libpng's control block, freed on every path.
struct PngImage : png_image {
  PngImage() : png_image{} { version = PNG_IMAGE_VERSION; }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(this); }

  void check(int succeeded) const {
    if (succeeded == 0) throw ImageError(message);
  }

  ImageSize read_header(codecs::FileBytes file) {
    check(png_image_begin_read_from_memory(this, file.data(), file.size()));
    return {width, height};
  }
};

}  // namespace

ImageSize codecs::measure_png(FileBytes file) { return PngImage().read_header(file); }

Image codecs::decode_png(FileBytes file) {
  PngImage png;
  Image image = allocate(png.read_header(file));
  png.format = PNG_FORMAT_RGBA;
  png.flags |=
      PNG_IMAGE_FLAG_16BIT_sRGB;  // or deep pictures without a gamma chunk are taken for linear light
  png.check(png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr));
  return image;
}

std::string encode_png(const Image& image) {
  codecs::require_whole(image);
  PngImage png;
  png.width = image.size.width;
  png.height = image.size.height;
  png.format = PNG_FORMAT_RGBA;
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t length = PNG_IMAGE_PNG_SIZE_MAX(png);
  std::string file(length, '\0');
  png.check(png_image_write_to_memory(&png, file.data(), &length, 0, image.rgba.data(), 0, nullptr));
  file.resize(length);
  file.shrink_to_fit();
  return file;
}

}  // namespace qlm_base
