/*
 * Checks a picture record that the engine lends and turns it into a texture. The kind picks the
 * pixel format, the format and the sides say how many bytes must be there, and pixels are read
 * after these checks. Four-byte pictures are premultiplied on the way, while one-byte atlases go
 * up as they lie. A refill passes the same checks, then writes into a texture that exists already.
 */
#include "render/resources/texture_factory.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "render/render_error.h"
#include "render/resources/resource_provider.h"

namespace qlm::TextureFactory {
namespace {

// With sides no longer than this, four bytes a pixel come to at most 2^30 bytes, and both sides
// fit the int of a QSize.
constexpr std::uint32_t largestSide = 16'384;
constexpr std::size_t alphaIndex = 3;
constexpr std::size_t colourPixelBytes = 4;

PixelFormat formatFor(std::uint32_t kind) {
  switch (kind) {
    case QLM_RES_TEXTURE_RGBA8: return pixel_format::rgba8Srgb;
    case QLM_RES_TEXTURE_BGRA8: return pixel_format::bgra8Srgb;
    case QLM_RES_GLYPH_ATLAS_R8: return pixel_format::r8;
    case QLM_RES_VIDEO: throw ResourceError::notATexture("QLM_RES_VIDEO");
    case QLM_RES_AUDIO: throw ResourceError::notATexture("QLM_RES_AUDIO");
    default: throw ResourceError::unsupportedKind(kind);
  }
}

// By colour byte, then alpha byte: the sRGB byte of their product in linear light.
using PremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256>;

// Colour 255 under alpha 128 is 0.502 in linear light, which encodes to 188. Multiplying the
// encoded bytes would give 128, which is too dark.
PremultiplyTable makePremultiplyTable() {
  PremultiplyTable table{};
  for (int colour = 0; colour < 256; ++colour) {
    const double encoded = colour / 255.0;
    const double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
    for (int alpha = 0; alpha < 256; ++alpha) {
      const double product = linear * alpha / 255;
      const double result =
          product <= 0.0031308 ? product * 12.92 : 1.055 * std::pow(product, 1 / 2.4) - 0.055;
      table[colour][alpha] = static_cast<std::uint8_t>(std::lround(result * 255));
    }
  }
  return table;
}

// Empty when every pixel is opaque and the picture can be uploaded as it is.
std::vector<std::uint8_t> premultiplied(std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> copy;
  for (std::size_t pixel = 0; pixel < pixels.size(); pixel += colourPixelBytes) {
    const std::uint8_t alpha = pixels[pixel + alphaIndex];
    if (alpha == 0xFF) continue;
    // Built at the first pixel that is not opaque, then kept for later calls.
    static const PremultiplyTable table = makePremultiplyTable();
    // An empty copy means that no such pixel came before. The whole picture is copied, so opaque
    // pixels keep their bytes.
    if (copy.empty()) copy.assign(pixels.begin(), pixels.end());
    // Alpha is the last byte in RGBA and BGRA alike, so one loop serves both orders.
    for (std::size_t byte = pixel; byte < pixel + alphaIndex; ++byte) copy[byte] = table[copy[byte]][alpha];
  }
  return copy;
}

// The record's bytes, once they are known to hold its whole picture.
std::size_t checkedBytes(const QlmResourceData& data, const PixelFormat& format) {
  if (data.width == 0 || data.height == 0 || data.width > largestSide || data.height > largestSide) {
    throw ResourceError::implausibleSize(data.width, data.height);
  }
  if (data.bytes == nullptr) throw ResourceError::noBytes();
  // Widened first, so that the product is not reckoned in 32 bits.
  const std::size_t needed = std::size_t{data.width} * data.height * format.bytesPerPixel;
  if (data.len < needed) throw ResourceError::shortBuffer(needed, data.len);
  return needed;
}

}  // namespace

Texture make(const QlmResourceData& data) {
  const PixelFormat format = formatFor(data.kind);
  const std::size_t needed = checkedBytes(data, format);

  std::vector<std::uint8_t> converted;
  if (format.bytesPerPixel == colourPixelBytes) converted = premultiplied({data.bytes, needed});
  try {
    // `converted` must outlive this call, which reads its bytes.
    return Texture(QSize(static_cast<int>(data.width), static_cast<int>(data.height)), format,
                   converted.empty() ? data.bytes : converted.data());
  } catch (const RenderMetalError&) {
    throw ResourceError::textureCreationFailed(needed);
  }
}

void refill(Texture& texture, const QlmResourceData& data) {
  if (data.kind != QLM_RES_GLYPH_ATLAS_R8) throw ResourceError::unsupportedKind(data.kind);
  checkedBytes(data, formatFor(data.kind));
  // `replace` is given no size, so the sides have to match beforehand.
  if (texture.size() != QSize(static_cast<int>(data.width), static_cast<int>(data.height)))
    throw ResourceError::implausibleSize(data.width, data.height);
  texture.replace(data.bytes);
}

}  // namespace qlm::TextureFactory
