// All that decides what an output looks like at one refresh. For its render thread only.
#pragma once

#include <array>
#include <vector>

#include "render/audio/audio_levels.h"
#include "render/output/output_window.h"
#include "render/video/video_frames.h"

namespace qlm {

struct OutputScene {
  const QlmFrame& frame;
  const ResidencySnapshot& resources;
  VideoFrames videos;
  AudioLevelBytes levels;
  std::array<float, 4> clearColor;
  OutputWindow::Surface surface;
};

// Remembers the last scene, to tell when the next would come out the same. Allocates only when made.
class SceneMemory {
 public:
  SceneMemory() { quads_.reserve(QLM_MAX_FRAME_QUADS); }

  [[nodiscard]] bool looksLike(const OutputScene& scene) const;
  void remember(const OutputScene& scene);
  [[nodiscard]] const VideoFrames& videos() const { return videos_; }

 private:
  struct Conditions {
    std::uint64_t residencyRevision = 0;
    std::array<std::uint64_t, 3> hold{};
    AudioLevelBytes levels{};
    std::array<float, 4> clearColor{};
    std::uint32_t exposures = 0;

    bool operator==(const Conditions&) const = default;
  };

  [[nodiscard]] static Conditions conditionsOf(const OutputScene& scene);

  std::vector<QlmQuad> quads_;
  VideoFrames videos_;
  Conditions conditions_;
};

}  // namespace qlm
