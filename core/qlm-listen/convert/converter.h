// Turns one captured buffer of any channel count and rate into 16 kHz mono by linear
// interpolation, carrying the last sample across buffers so there is no seam. Used on the audio
// thread; allocates only until its buffers have grown to the largest buffer seen.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qlm_listen::convert {

class Converter {
 public:
  // 1-based channel to take; 0, or a channel past the input's, mixes them all.
  explicit Converter(std::uint16_t channel) : channel_(channel) {}

  // The converted samples; valid until the next call.
  std::span<const float> process(std::span<const float> interleaved, std::uint16_t channels, std::uint32_t rate);

 private:
  std::vector<float> mono_;
  std::vector<float> out_;
  double step_ = 1.0;
  double position_ = 1.0;
  std::uint32_t rate_ = 0;
  float last_ = 0.0F;
  std::uint16_t channel_;
};

}  // namespace qlm_listen::convert
