// Still pictures in memory. Plain values: any thread may use its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qlm_base {

inline constexpr std::size_t bytes_per_pixel = 4;

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  [[nodiscard]] std::uint64_t pixels() const { return std::uint64_t{width} * height; }
  bool operator==(const ImageSize&) const = default;
};

// sRGB with straight alpha, four bytes a pixel, rows top first and without padding.
struct Image {
  ImageSize size;
  std::vector<std::uint8_t> rgba;

  // A transparent black picture.
  static Image blank(ImageSize size) {
    return {size, std::vector<std::uint8_t>(size.pixels() * bytes_per_pixel)};
  }

  [[nodiscard]] std::size_t stride() const { return size.width * bytes_per_pixel; }
  [[nodiscard]] std::uint8_t* pixel(std::size_t x, std::size_t y) {
    return &rgba[y * stride() + x * bytes_per_pixel];
  }
  [[nodiscard]] const std::uint8_t* pixel(std::size_t x, std::size_t y) const {
    return &rgba[y * stride() + x * bytes_per_pixel];
  }
};

// A picture that cannot be read or written. The text is the codec's and names no file.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qlm_base
