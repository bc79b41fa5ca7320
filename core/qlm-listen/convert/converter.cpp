#include "core/qlm-listen/convert/converter.h"

#include "core/qlm-listen/listener/contracts.h"

namespace qlm_listen::convert {

std::span<const float> Converter::process(std::span<const float> interleaved, std::uint16_t channels,
                                          std::uint32_t rate) {
  out_.clear();
  if (channels == 0 || rate == 0) return out_;
  if (rate != rate_) {
    rate_ = rate;
    step_ = static_cast<double>(rate) / static_cast<double>(sample_rate);
    position_ = 1.0;
    last_ = 0.0F;
  }

  const std::size_t frames = interleaved.size() / channels;
  mono_.resize(frames + 1);
  mono_[0] = last_;
  float* mono = mono_.data() + 1;
  const float* samples = interleaved.data();
  if (channel_ >= 1 && channel_ <= channels) {
    for (std::size_t frame = 0; frame < frames; ++frame) mono[frame] = samples[frame * channels + channel_ - 1];
  } else if (channels == 2) {
    // The mix below with its two channels known, which the usual stereo input spends a third as
    // many instructions on.
    for (std::size_t frame = 0; frame < frames; ++frame) {
      mono[frame] = (-0.0F + samples[2 * frame] + samples[2 * frame + 1]) / 2.0F;
    }
  } else {
    for (std::size_t frame = 0; frame < frames; ++frame) {
      float sum = -0.0F;
      for (std::uint16_t c = 0; c < channels; ++c) sum += samples[frame * channels + c];
      mono[frame] = sum / static_cast<float>(channels);
    }
  }

  // Each output lies at least one step past the one before, so the buffer needs room for no more
  // than this; the position is kept in a local, which the stores into the buffer cannot touch.
  const auto count = static_cast<double>(frames);
  out_.resize(static_cast<std::size_t>(count / step_) + 2);
  float* out = out_.data();
  std::size_t written = 0;
  double position = position_;
  while (position < count) {
    const auto i = static_cast<std::size_t>(position);
    const float a = mono_[i];
    const float b = mono_[i + 1];
    const auto f = static_cast<float>(position - static_cast<double>(i));
    out[written++] = a + (b - a) * f;
    position += step_;
  }
  out_.resize(written);
  last_ = mono_.back();
  position_ = position - count;
  return out_;
}

}  // namespace qlm_listen::convert
