#include "models/client/engine_picture.h"

#include <QImageReader>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

namespace qlm {
namespace {

constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Four bytes of length, four of type, and four of checksum around each chunk's data.
constexpr std::size_t chunkFraming = 12;
constexpr int bytesPerPixel = 4;

std::uint32_t bigEndian(const unsigned char* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The deflate stream of a file, which its IDAT chunks carry in pieces that may split it anywhere.
class Stream {
 public:
  explicit Stream(std::vector<std::span<const unsigned char>> pieces) : pieces_(std::move(pieces)) {}

  // Copies the next bytes out; false when the stream ends first.
  bool read(unsigned char* into, std::size_t count) {
    while (count > 0) {
      if (piece_ == pieces_.size()) return false;
      const std::span<const unsigned char> rest = pieces_[piece_].subspan(offset_);
      const std::size_t taken = std::min(count, rest.size());
      if (into != nullptr) {
        std::memcpy(into, rest.data(), taken);
        into += taken;
      }
      count -= taken;
      offset_ += taken;
      if (offset_ == pieces_[piece_].size()) {
        ++piece_;
        offset_ = 0;
      }
    }
    return true;
  }

  bool skip(std::size_t count) { return read(nullptr, count); }

 private:
  std::vector<std::span<const unsigned char>> pieces_;
  std::size_t piece_ = 0;
  std::size_t offset_ = 0;
};

// Turns a row of red, green, blue and alpha bytes into Qt's 32-bit ARGB, in place: on this
// little-endian processor, red and blue change places. A loop the compiler turns into vector code.
void toArgb(unsigned char* row, int pixels) {
  static_assert(std::endian::native == std::endian::little);
  for (int pixel = 0; pixel < pixels; ++pixel) {
    std::uint32_t value;
    std::memcpy(&value, row + std::size_t(pixel) * bytesPerPixel, sizeof value);
    value = (value & 0xFF00FF00U) | ((value >> 16) & 0xFFU) | ((value & 0xFFU) << 16);
    std::memcpy(row + std::size_t(pixel) * bytesPerPixel, &value, sizeof value);
  }
}

// Fills the picture's rows from stored deflate blocks: each row is a filter byte, which must say
// "none", and then the row's pixels as they are. False for any other layout.
bool readRows(Stream& stream, QImage& image) {
  const std::size_t rowBytes = std::size_t(image.width()) * bytesPerPixel;
  const int height = image.height();
  int row = 0;
  // Where the next byte goes within the current row; -1 is the filter byte.
  std::ptrdiff_t column = -1;
  bool isLast = false;
  while (!isLast) {
    unsigned char header[5];
    if (!stream.read(header, sizeof header)) return false;
    // Bit 0 marks the last block and bits 1 and 2 say how it is compressed: 0 is stored.
    if ((header[0] & 0x06) != 0) return false;
    isLast = (header[0] & 0x01) != 0;
    const std::uint16_t length = std::uint16_t(header[1] | header[2] << 8);
    const std::uint16_t complement = std::uint16_t(header[3] | header[4] << 8);
    if (std::uint16_t(~length) != complement) return false;
    std::size_t left = length;
    while (left > 0) {
      if (row == height) return false;
      if (column < 0) {
        unsigned char filter = 0;
        if (!stream.read(&filter, 1) || filter != 0) return false;
        --left;
        column = 0;
        continue;
      }
      const std::size_t taken = std::min(left, rowBytes - std::size_t(column));
      if (!stream.read(image.scanLine(row) + column, taken)) return false;
      left -= taken;
      column += std::ptrdiff_t(taken);
      if (std::size_t(column) == rowBytes) {
        toArgb(image.scanLine(row), image.width());
        ++row;
        column = -1;
      }
    }
  }
  // The Adler-32 of the rows follows; it is not checked again.
  return row == height && stream.skip(4);
}

}  // namespace

QImage decodeStoredPng(std::string_view png) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
  const std::size_t size = png.size();
  if (size < signature.size() || std::memcmp(bytes, signature.data(), signature.size()) != 0) return {};

  std::size_t at = signature.size();
  int width = 0;
  int height = 0;
  bool ended = false;
  std::vector<std::span<const unsigned char>> pieces;
  while (!ended) {
    if (size - at < chunkFraming) return {};
    const std::uint32_t length = bigEndian(bytes + at);
    if (length > size - at - chunkFraming) return {};
    const std::string_view type(png.data() + at + 4, 4);
    const unsigned char* data = bytes + at + 8;
    const bool isFirst = at == signature.size();
    at += chunkFraming + length;
    if (isFirst != (type == "IHDR")) return {};
    if (type == "IHDR") {
      if (length != 13) return {};
      const std::uint32_t wide = bigEndian(data);
      const std::uint32_t high = bigEndian(data + 4);
      // Eight bits a channel, red, green, blue and alpha, the one compression and filter method,
      // not interlaced: how the engine writes.
      if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) return {};
      // Qt's reader refuses what passes its allocation limit; leave that refusal to it.
      const std::uint64_t limit = std::uint64_t(QImageReader::allocationLimit()) << 20;
      if (wide == 0 || high == 0 || wide > 0x7FFF'FFFF / bytesPerPixel || high > 0x7FFF'FFFF) return {};
      if (limit != 0 && std::uint64_t(wide) * high * bytesPerPixel > limit) return {};
      width = int(wide);
      height = int(high);
    } else if (type == "IDAT") {
      pieces.emplace_back(data, length);
    } else if (type == "IEND") {
      ended = true;
    } else {
      // Any other chunk (a palette, a colour space, gamma, text) is for Qt's reader to interpret.
      return {};
    }
  }
  if (pieces.empty()) return {};

  Stream stream(std::move(pieces));
  unsigned char zlib[2];
  if (!stream.read(zlib, sizeof zlib)) return {};
  // Deflate with a window of at most 32 KiB, a valid header check, and no preset dictionary.
  if ((zlib[0] & 0x0F) != 8 || (zlib[0] >> 4) > 7 || (zlib[0] << 8 | zlib[1]) % 31 != 0 || (zlib[1] & 0x20) != 0)
    return {};

  // The same format as Qt's reader gives a picture with alpha, so that nothing downstream differs.
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull() || !readRows(stream, image)) return {};
  return image;
}

QImage decodePng(std::string_view png) {
  QImage stored = decodeStoredPng(png);
  if (!stored.isNull()) return stored;
  return QImage::fromData(QByteArrayView(png.data(), std::ssize(png)), "PNG");
}

}  // namespace qlm
