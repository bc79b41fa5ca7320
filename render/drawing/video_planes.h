// The plane textures of the videos that one renderer is showing. It stays on that renderer's thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/video_picture.h"
#include "render/drawing/pipeline_cache.h"
#include "render/video/video_frames.h"

namespace qlm {

class VideoPlaneTextures {
 public:
  // Lets go of the textures of videos that are no longer among `frames`.
  void keepOnly(const VideoFrames& frames);
  // Uploads the picture unless it is the one already there, and sets the pipeline up to draw it.
  void bind(std::uint64_t resource, const DecodedFrame& picture, const Pipeline& pipeline,
            Texture::Filter filter);

 private:
  struct Planes {
    std::uint64_t resource;
    Texture luma;
    Texture chroma;
    DecodedFrame uploaded;
  };

  Planes& planesFor(std::uint64_t resource, const VideoPicture& picture);

  std::vector<Planes> planes_;
};

}  // namespace qlm
