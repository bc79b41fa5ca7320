/*
 * Scales pictures with a triangle filter, in two passes. The weights for each target row and
 * column are worked out once; then, for each target row, the source rows are blended into one row
 * of floats, which is blended again across its width into bytes. Rounding happens only at that
 * last step.
 */
#include "core/qlm-base/image/resize.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/qlm-base/image/codecs.h"

namespace qlm_base {
namespace {

// The source pixels, from `first` on, that make one target pixel. The weights add up to 1.
struct Taps {
  // Counted in pixels along one axis, not in bytes.
  std::size_t first = 0;
  std::vector<float> weights;
};

// Shrinking 4 to 2 gives a ratio and radius of 2. The first target pixel is centred at 1 and takes
// source pixels 0 to 2, at distances 0.5, 0.5 and 1.5: weights 0.75, 0.75 and 0.25, which divided
// by their sum become 3/7, 3/7 and 1/7.
std::vector<Taps> triangle_taps(std::uint32_t source, std::uint32_t target) {
  const double ratio = static_cast<double>(source) / target;
  // When enlarging, the radius stays at one source pixel, so that a target pixel between two
  // centres still reaches both.
  const double radius = std::max(ratio, 1.0);
  std::vector<Taps> all(target);
  for (std::uint32_t i = 0; i < target; ++i) {
    const double centre = (i + 0.5) * ratio;
    Taps& taps = all[i];
    // The floor of zero comes before the cast, as a negative number has no unsigned counterpart.
    taps.first = static_cast<std::size_t>(std::max(0.0, centre - radius));
    const auto end = std::min<std::size_t>(source, static_cast<std::size_t>(std::ceil(centre + radius)));
    float sum = 0;
    for (std::size_t at = taps.first; at < end; ++at) {
      const double distance = std::abs(static_cast<double>(at) + 0.5 - centre);
      sum += taps.weights.emplace_back(static_cast<float>(std::max(0.0, 1 - distance / radius)));
    }
    // Near an edge part of the triangle falls outside the picture; without this the borders would
    // darken.
    for (float& weight : taps.weights) weight /= sum;
  }
  return all;
}

// The pass that reads every source pixel runs along whole rows, which the compiler vectorises.
void blend_rows(const Image& source, const Taps& taps, std::vector<float>& blended) {
  // The buffer is reused from row to row and still holds the previous sum.
  std::ranges::fill(blended, 0.0F);
  float* __restrict out = blended.data();
  const std::size_t count = blended.size();
  for (std::size_t k = 0; k < taps.weights.size(); ++k) {
    const std::uint8_t* __restrict row = source.pixel(0, taps.first + k);
    const float weight = taps.weights[k];
    for (std::size_t i = 0; i < count; ++i) out[i] += weight * row[i];
  }
}

void blend_columns(const std::vector<float>& row, const Taps& taps, std::uint8_t* pixel) {
  std::array<float, bytes_per_pixel> sum{};
  const float* source = &row[taps.first * bytes_per_pixel];
  for (const float weight : taps.weights) {
    for (float& channel : sum) channel += weight * *source++;
  }
  // The half rounds to the nearest value, and the cap keeps the result within a byte.
  for (const float channel : sum) *pixel++ = static_cast<std::uint8_t>(std::min(255.0F, channel + 0.5F));
}

}  // namespace

ImageSize size_within_width(ImageSize size, std::uint32_t max_width) {
  if (size.width <= max_width) return size;
  // Multiplied in 64 bits, as height times width may exceed 32. For 1080x1920 at 320 it gives
  // 614,400 / 1080 = 568.
  const auto height = static_cast<std::uint32_t>(std::uint64_t{size.height} * max_width / size.width);
  return {max_width, std::max(height, 1U)};
}

Image resize_image(Image source, ImageSize target) {
  codecs::require_whole(source);
  // Returned only after the check above, so a malformed picture is refused even when nothing needs
  // doing.
  if (source.size == target) return source;
  Image resized = codecs::allocate(target);
  const auto rows = triangle_taps(source.size.height, target.height);
  const auto columns = triangle_taps(source.size.width, target.width);
  // One target row high but still as wide as the source, four floats a pixel.
  std::vector<float> blended(source.stride());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    blend_rows(source, rows[y], blended);
    for (std::size_t x = 0; x < columns.size(); ++x) blend_columns(blended, columns[x], resized.pixel(x, y));
  }
  return resized;
}

}  // namespace qlm_base
