// The picture chosen for each video of one frame. A value of fixed size, for one thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/include/quillmere.h"
#include "render/resources/residency_snapshot.h"
#include "render/video/frame_queue.h"

namespace qlm {

struct VideoTelemetry {
  std::optional<std::int64_t> driftNs;  // the largest among the videos shown
  std::uint32_t seeks = 0;              // since the frame before
  std::optional<bool> decodedOnCPU;     // nothing when no video is shown

  bool operator==(const VideoTelemetry&) const = default;
};

class VideoFrames {
 public:
  // For an output: whatever is ready at once, with the last picture shown bridging a seek.
  [[nodiscard]] static VideoFrames due(const QlmFrame& frame, const ResidencySnapshot& resources,
                                       std::uint64_t now);
  // For a still: waits, until the deadline at most, for the very pictures that the cues name.
  [[nodiscard]] static VideoFrames awaited(const QlmFrame& frame, const ResidencySnapshot& resources,
                                           std::uint64_t now, std::uint64_t deadlineNs);

  [[nodiscard]] DecodedFrame pictureOf(std::uint64_t resource) const;
  [[nodiscard]] bool showsSameAs(const VideoFrames& other) const;
  [[nodiscard]] VideoTelemetry telemetrySince(const VideoFrames& previous) const;

 private:
  struct Choice {
    std::uint64_t resource = 0;
    DecodedFrame picture;
    std::optional<std::int64_t> driftNs;
    std::uint64_t seeksTotal = 0;
  };

  template <class Choose>
  static VideoFrames choose(const QlmFrame& frame, const ResidencySnapshot& resources, Choose pictureFor);

  [[nodiscard]] std::span<const Choice> choices() const { return {choices_.data(), count_}; }
  [[nodiscard]] const Choice* find(std::uint64_t resource) const;

  std::array<Choice, QLM_MAX_FRAME_VIDEOS> choices_;
  std::size_t count_ = 0;
};

}  // namespace qlm
