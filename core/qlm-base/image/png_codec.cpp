#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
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

namespace {

// A stored deflate block holds at most this many bytes, and each IDAT chunk this many blocks.
constexpr std::size_t stored_block_bytes = 65'535;
constexpr std::size_t blocks_per_chunk = 16;

// Writes a file of known length front to back.
struct PngBytes {
  unsigned char* at;

  void bytes(const void* data, std::size_t length) {
    std::memcpy(at, data, length);
    at += length;
  }
  void byte(unsigned value) { *at++ = static_cast<unsigned char>(value); }
  void big_endian(std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) byte((value >> shift) & 0xFF);
  }
  void little_endian16(std::uint16_t value) {
    byte(value & 0xFF);
    byte(value >> 8);
  }
  // A chunk's data runs from its type to here; its checksum covers both.
  void end_chunk(unsigned char* type) {
    big_endian(std::uint32_t(crc32(0, type, uInt(at - type))));
  }
};

}  // namespace

// Written by hand rather than through libpng and zlib, which would copy each row three times over on
// its way through their buffers: here each row is copied once, straight into its block.
std::string encode_png_stored(const Image& image) {
  codecs::require_whole(image);
  const std::size_t stride = image.stride();
  const std::size_t rows = image.size.height;
  // Each row and its filter byte, in stored blocks, in chunks; the zlib stream's own header and
  // checksum; the signature, the header chunk and the end chunk.
  const std::size_t raw = rows * (stride + 1);
  const std::size_t blocks = (raw + stored_block_bytes - 1) / stored_block_bytes;
  const std::size_t chunks = (blocks + blocks_per_chunk - 1) / blocks_per_chunk;
  const std::size_t length = 8 + (12 + 13) + (2 + raw + 5 * blocks + 4) + 12 * chunks + 12;

  std::string file;
  file.resize_and_overwrite(length, [&](char* start, std::size_t) {
    PngBytes out{reinterpret_cast<unsigned char*>(start)};
    out.bytes("\x89PNG\r\n\x1a\n", 8);
    out.big_endian(13);
    unsigned char* type = out.at;
    out.bytes("IHDR", 4);
    out.big_endian(image.size.width);
    out.big_endian(image.size.height);
    // Eight bits a channel of red, green, blue and alpha; deflate; adaptive filters; not interlaced.
    for (const unsigned field : {8U, 6U, 0U, 0U, 0U}) out.byte(field);
    out.end_chunk(type);

    uLong adler = adler32(0, nullptr, 0);
    std::size_t row = 0;
    std::size_t column = 0;
    bool in_row = false;
    std::size_t left = raw;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
      unsigned char* chunk_length = out.at;
      out.at += 4;
      type = out.at;
      out.bytes("IDAT", 4);
      // A window of 32 KiB and the fastest level, with the header's check bits.
      if (chunk == 0) out.bytes("\x78\x01", 2);
      for (std::size_t block = 0; block < blocks_per_chunk && left > 0; ++block) {
        const std::size_t taken = std::min(left, stored_block_bytes);
        left -= taken;
        out.byte(left == 0 ? 1 : 0);
        out.little_endian16(std::uint16_t(taken));
        out.little_endian16(std::uint16_t(~taken));
        unsigned char* rows_start = out.at;
        for (std::size_t room = taken; room > 0;) {
          if (!in_row) {
            out.byte(0);  // no filter
            --room;
            in_row = true;
            continue;
          }
          const std::size_t piece = std::min(room, stride - column);
          out.bytes(image.pixel(0, row) + column, piece);
          room -= piece;
          column += piece;
          if (column == stride) {
            ++row;
            column = 0;
            in_row = false;
          }
        }
        adler = adler32(adler, rows_start, uInt(taken));
      }
      if (left == 0) out.big_endian(std::uint32_t(adler));
      PngBytes{chunk_length}.big_endian(std::uint32_t(out.at - type - 4));
      out.end_chunk(type);
    }
    out.big_endian(0);
    type = out.at;
    out.bytes("IEND", 4);
    out.end_chunk(type);
    return length;
  });
  return file;
}

}  // namespace qlm_base
