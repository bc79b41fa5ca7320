// Draws the quads of the engine's frames. There is one for each output and each headless renderer,
// and it stays on the thread of its OpenGL context.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/include/quillmere.h"
#include "render/audio/audio_levels.h"
#include "render/drawing/pipeline_cache.h"
#include "render/drawing/video_planes.h"
#include "render/resources/residency_snapshot.h"

namespace qlm {

// Where a frame is drawn. Its pixels are stored as sRGB.
struct DrawSurface {
  GLuint framebuffer = 0;
  QSize size;
  bool isTopRowFirst = false;  // as a picture in memory is; a window's first row is its bottom one

  // Makes the surface the one drawn on, over the whole of it.
  void bind() const;
  // Binds the surface and fills it with a colour of linear light.
  void clear(std::span<const float, 4> colour) const;
};

class QuadRenderer {
 public:
  struct Stats {
    std::uint64_t quads = 0;
    std::uint64_t batches = 0;
    std::uint64_t drawCalls = 0;   // quads drawn
    std::uint64_t skipped = 0;     // their resource or mask was not resident
    std::uint64_t overflowed = 0;  // beyond what one frame may hold
    std::uint64_t failedBatches = 0;

    bool operator==(const Stats&) const = default;
  };

  // Throws RenderMetalError.
  explicit QuadRenderer(PipelineCache pipelines);

  // Draws a speck with each shader that the engine uses, because drivers finish compiling only
  // then, and a frame on air must not wait for that.
  void prewarm(const DrawSurface& surface);

  // Draws onto the surface, which the caller has cleared.
  void encode(const QlmFrame& frame, const DrawSurface& surface, const ResidencySnapshot& resources,
              const VideoFrames& videos, const AudioLevelBytes& levels = {});
  // Clears the surface to the colour and draws onto it. Where the frame begins with a picture that
  // hides the whole surface, as a full-screen video does, the clearing is left out, and a plain
  // colour over all of it is drawn as the clear: without a graphics card, filling every pixel twice
  // is a large part of a frame. Quads that add nothing are not drawn.
  void clearAndEncode(std::span<const float, 4> clearColour, const QlmFrame& frame, const DrawSurface& surface,
                      const ResidencySnapshot& resources, const VideoFrames& videos,
                      const AudioLevelBytes& levels = {});
  // Draws quads of the caller's own, which name no resources, with one shader and texture. They
  // are not counted.
  void encodeOverlay(std::span<const QlmQuad> quads, const DrawSurface& surface, const Texture* texture);

  [[nodiscard]] const Stats& stats() const { return stats_; }

 private:
  struct BatchKey {
    PipelineCache::Key pipeline;
    std::uint64_t resource = 0;
    std::uint64_t mask = 0;

    bool operator==(const BatchKey&) const = default;
  };

  // Consecutive quads of `staged_` that one call draws.
  struct Batch {
    BatchKey key;
    std::size_t first = 0;
    std::size_t count = 0;
  };

  void stage(const QlmFrame& frame, const ResidencySnapshot& resources, const VideoFrames& videos);
  void drawStaged(const DrawSurface& surface, const ResidencySnapshot& resources, const VideoFrames& videos,
                  const AudioLevelBytes& levels, std::optional<std::span<const float, 4>> clearColour);
  [[nodiscard]] bool hidesSurface(const Batch& batch) const;
  bool isResident(const QlmQuad& quad, const ResidencySnapshot& resources);
  // Answers whether it drew.
  bool drawBatch(const Batch& batch, const DrawSurface& surface, const ResidencySnapshot& resources,
                 const VideoFrames& videos, const AudioLevelBytes& levels);
  const Pipeline& use(const PipelineCache::Key& key, const DrawSurface& surface);
  void upload(std::span<const QlmQuad> quads);
  static void draw(std::size_t first, std::size_t count);

  PipelineCache pipelines_;
  GlObject<GlKind::vertexArray> layout_;
  GlObject<GlKind::buffer> instances_;
  Texture white_;
  Texture levels_;
  VideoPlaneTextures videoPlanes_;
  std::vector<QlmQuad> staged_;
  std::vector<Batch> batches_;
  // The colour that the first quad staged fills the whole surface with, which is drawn as a clear.
  std::optional<std::array<float, 4>> fill_;
  LogOnce missing_;
  Stats stats_;
};

}  // namespace qlm
