#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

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

// libpng's writer for a stored picture. Its failures return through longjmp, so the steps between
// setjmp and the end hold nothing that needs destroying.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string* out = nullptr;
  char error[200] = {};

  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  explicit PngWriter(std::string& file) : out(&file) {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngWriter::fail, &PngWriter::warn);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }

  static void fail(png_structp png, png_const_charp message) {
    auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(writer->error, sizeof writer->error, "%s", message);
    png_longjmp(png, 1);
  }
  static void warn(png_structp, png_const_charp) {}
  // No exception may pass through libpng: running out of memory becomes its own error.
  static void write(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    bool written = false;
    try {
      writer->out->append(reinterpret_cast<const char*>(data), length);
      written = true;
    } catch (const std::bad_alloc&) {
    }
    if (!written) png_error(png, "no memory for the picture");
  }
  static void flush(png_structp) {}

  bool write_rows(const Image& image) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, this, &PngWriter::write, &PngWriter::flush);
    png_set_IHDR(png, info, image.size.width, image.size.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 0);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < image.size.height; ++y) png_write_row(png, image.pixel(0, y));
    png_write_end(png, nullptr);
    return true;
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
  // Room for the largest file the picture could make, left uncleared: the encoder writes only the
  // start of it, and the rest is never touched, so its memory is never faulted in.
  std::string file;
  int written = 0;
  file.resize_and_overwrite(PNG_IMAGE_PNG_SIZE_MAX(png), [&](char* bytes, std::size_t room) {
    png_alloc_size_t length = room;
    written = png_image_write_to_memory(&png, bytes, &length, 0, image.rgba.data(), 0, nullptr);
    return written != 0 ? length : 0;
  });
  png.check(written);
  file.shrink_to_fit();
  return file;
}

std::string encode_png_stored(const Image& image) {
  codecs::require_whole(image);
  // Each row and its filter byte, and room enough for the framing: the deflate blocks' headers and
  // the chunks' lengths, names and checksums, every few kilobytes, and the signature and header.
  const std::size_t rows = std::size_t(image.size.height) * (image.stride() + 1);
  std::string file;
  file.reserve(rows + (rows / 4'096 + 4) * 32 + 128);
  PngWriter writer(file);
  if (writer.png == nullptr || writer.info == nullptr) throw ImageError("png: the writer could not be made");
  if (!writer.write_rows(image)) throw ImageError(writer.error);
  return file;
}

}  // namespace qlm_base
