// The numbers that an output keeps about its frames. Plain values; nothing here allocates.
//
// Lost frames are counted in display periods between one present and the next. The distance from
// a frame's target to its present is only the depth of the pipeline.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "render/video/video_frames.h"

namespace qlm::FrameStats {

struct Sample {
  std::uint64_t seq = 0;  // 0 on a sample that only carries drops
  std::uint64_t targetPresentNs = 0;
  std::uint64_t actualPresentNs = 0;  // 0 if it never reached the screen
  std::uint32_t gpuMicroseconds = 0;  // 0 if not measured
  std::uint32_t cpuMicroseconds = 0;
  std::uint32_t waitMicroseconds = 0;  // before drawing could start
  VideoTelemetry video;
  std::uint32_t dropped = 0;  // lost periods charged to this frame
  bool visible = true;

  bool operator==(const Sample&) const = default;
};

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
  double max = 0;

  bool operator==(const Percentiles&) const = default;
};

struct Summary {
  int frames = 0;
  Percentiles frameMs;
  Percentiles gpuMs;
  Percentiles cpuMs;
  Percentiles driftMs;
  int decodedFrames = 0;
  int decodedOnCPU = 0;
  std::uint64_t dropped = 0;

  bool operator==(const Summary&) const = default;
};

// The frames presented in the last second.
class Window {
 public:
  void append(const Sample& sample);
  [[nodiscard]] Summary summary() const;

 private:
  static constexpr std::size_t capacity = 256;

  // Counting from the oldest.
  [[nodiscard]] const Sample& at(std::size_t index) const {
    return samples_[(head_ + capacity - count_ + index) % capacity];
  }
  template <class Value>
  [[nodiscard]] Percentiles percentilesOf(Value valueAt) const;

  std::array<Sample, capacity> samples_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

// Periods that went by without a refresh being begun; an exact half counts.
[[nodiscard]] std::uint32_t skippedPeriods(std::uint64_t previousTargetNs, std::uint64_t targetPresentNs,
                                           std::uint64_t framePeriodNs);
// Periods for which the screen showed the previous frame again; an exact half does not count.
[[nodiscard]] std::uint32_t repeatedPeriods(std::uint64_t previousActualNs, std::uint64_t actualPresentNs,
                                            std::uint64_t framePeriodNs);

}  // namespace qlm::FrameStats
