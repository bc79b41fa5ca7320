/*
 * Keeps a luma and a chroma texture for each video resource and sets a pipeline up to draw from
 * them. A call to bind finds or makes the pair, uploads the picture if it is not the one already
 * there, then binds both textures and sets the uniforms. The pipeline's program must already be in
 * use, because glUniform writes to the current program.
 */
#include "render/drawing/video_planes.h"

#include <algorithm>

namespace qlm {
namespace {

// What Cr adds to red, Cb and Cr to green, and Cb to blue.
constexpr float bt709Weights[] = {1.5748F, -0.187324F, -0.468124F, 1.8556F};
constexpr float bt601Weights[] = {1.402F, -0.344136F, -0.714136F, 1.772F};

}  // namespace

void VideoPlaneTextures::keepOnly(const VideoFrames& frames) {
  std::erase_if(planes_, [&](const Planes& planes) { return !frames.pictureOf(planes.resource); });
}

// Textures keep the size they were made with, so a pair of another size is dropped and made anew.
// The reference holds only until planes_ next changes.
VideoPlaneTextures::Planes& VideoPlaneTextures::planesFor(std::uint64_t resource,
                                                          const VideoPicture& picture) {
  const QSize size(picture.width, picture.height);
  std::erase_if(planes_, [&](const Planes& planes) {
    return planes.resource == resource && planes.luma.size() != size;
  });
  const auto found = std::ranges::find(planes_, resource, &Planes::resource);
  if (found != planes_.end()) return *found;
  planes_.push_back({resource, Texture(size, pixel_format::r8),
                     Texture({picture.chromaWidth(), picture.chromaHeight()}, pixel_format::rg8), nullptr});
  return planes_.back();
}

void VideoPlaneTextures::bind(std::uint64_t resource, const DecodedFrame& picture, const Pipeline& pipeline,
                              Texture::Filter filter) {
  Planes& planes = planesFor(resource, *picture);
  // A new pair starts with null here, so its first picture is always uploaded.
  if (planes.uploaded != picture) {
    planes.luma.replace(picture->luma.get(), picture->stride);
    // The stride is in bytes for both planes: 1920 is a row length of 1920 pixels in luma and 960
    // in the two-byte chroma.
    planes.chroma.replace(picture->chroma.get(), picture->stride);
    planes.uploaded = picture;
  }
  // Filters are set before the binds below, because setFilter binds its texture to whichever unit
  // is active and would displace one already placed there.
  planes.luma.setFilter(filter);
  planes.chroma.setFilter(filter);
  planes.luma.bind(texture_unit::content);
  planes.chroma.bind(texture_unit::chroma);
  glUniform1i(pipeline.quarterTurns, picture->quarterTurns);
  glUniform4fv(pipeline.chromaWeights, 1,
               picture->matrix == ColourMatrix::bt601 ? bt601Weights : bt709Weights);
}

}  // namespace qlm
