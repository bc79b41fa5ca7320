/*
 * Draws a frame's quads as instances, in as few batches as their order allows. Staging drops the
 * quads that would show nothing or cannot be drawn yet and groups equal neighbours; drawing then
 * uploads them together, works out whether the surface needs clearing, and goes through the
 * batches in order. Overlays skip staging and upload their own quads. There is one instance
 * buffer, so a draw's indexes refer to the latest upload.
 */
#include "render/drawing/quad_renderer.h"

#include <algorithm>

#include "platform/log.h"
#include "render/lent_frame.h"
#include "render/render_error.h"

namespace qlm {
namespace {

// Multiplying by white changes nothing, so this pixel stands in wherever a quad has no texture or
// no mask.
constexpr std::uint8_t whitePixel[] = {0xFF, 0xFF, 0xFF, 0xFF};

// The vertex shader reads the engine's records as they are. In the order of their locations:
struct Attribute {
  GLint floats;
  std::size_t offset;
};
// An attribute holds at most four floats, so transform and params are each split over two
// locations.
constexpr Attribute attributes[] = {
    {4, offsetof(QlmQuad, transform)},
    {2, offsetof(QlmQuad, transform) + 4 * sizeof(float)},
    {4, offsetof(QlmQuad, uv)},
    {4, offsetof(QlmQuad, color)},
    {1, offsetof(QlmQuad, opacity)},
    {4, offsetof(QlmQuad, params)},
    {4, offsetof(QlmQuad, params) + 4 * sizeof(float)},
};

ShaderVariant variantOf(const QlmQuad& quad) {
  // A mask can let the surface show through, so a masked quad is never taken as opaque, whatever
  // its shader.
  if (quad.mask != 0) return ShaderVariant::masked;
  const bool isUntinted = quad.opacity == 1 && std::ranges::count(quad.color, 1.0F) == 4;
  // NV12 carries no alpha, so an untinted picture in normal blending replaces every pixel it
  // touches.
  const bool covers =
      quad.shader == QLM_SHADER_NV12_TO_RGBA && blendModeFrom(quad.blend) == BlendMode::normal;
  return isUntinted && covers ? ShaderVariant::opaque : ShaderVariant::plain;
}

// A video shown pixel for pixel needs no interpolating, which is half of what drawing it costs
// without a graphics card.
Texture::Filter filterFor(const VideoPicture& picture, const QlmQuad& quad, QSize surface) {
  // Compares sizes in pixels and allows for rounding: a 1280-wide picture at two thirds of a
  // 1920-wide surface comes to about 1280 and counts as equal.
  const auto isOneToOne = [](float pixels, float texels) { return std::abs(pixels - texels) < 0.01F; };
  // A turned picture is filtered linearly without comparing sizes.
  const bool isExact = picture.quarterTurns == 0 &&
                       isOneToOne(quad.transform[0] * surface.width(), quad.uv[2] * picture.width) &&
                       isOneToOne(quad.transform[3] * surface.height(), quad.uv[3] * picture.height);
  return isExact ? Texture::Filter::nearest : Texture::Filter::linear;
}

// Every shader multiplies by the quad's colour and opacity, and every blend leaves the surface as it
// was where nothing is added.
bool isInvisible(const QlmQuad& quad) {
  // All four channels must be zero. With premultiplied blending, a colour of alpha 0 with some red
  // in it still adds that red.
  return quad.opacity == 0 || std::ranges::all_of(quad.color, [](float channel) { return channel == 0; });
}

bool coversSurface(const QlmQuad& quad) {
  const auto& [across, acrossDown, downAcross, down, left, top] = quad.transform;
  // Positions are fractions of the surface, so 0 to 1 is all of it. A left of -0.1 and a width of
  // 1.2 end at 1.1 and cover it. A skewed or turned quad is refused even if it would reach every
  // edge, and so is a mirrored one, whose width is negative.
  return acrossDown == 0 && downAcross == 0 && left <= 0 && top <= 0 && left + across >= 1 && top + down >= 1;
}

// An opaque colour over the whole surface, as a plain background is, leaves the same pixels as
// clearing to that colour, which costs a software renderer a small part of shading each of them.
std::optional<std::array<float, 4>> fillOf(const QlmQuad& quad) {
  if (quad.shader != QLM_SHADER_SOLID || quad.mask != 0 || blendModeFrom(quad.blend) != BlendMode::normal ||
      quad.color[3] * quad.opacity != 1 || !coversSurface(quad)) {
    return std::nullopt;
  }
  // The same product of colour and opacity that the shader would have drawn.
  return std::array{quad.color[0] * quad.opacity, quad.color[1] * quad.opacity, quad.color[2] * quad.opacity,
                    1.0F};
}

// A frame that holds the old background carries both it and the new one; only one is drawn.
bool isHiddenByHold(const QlmFrame& frame, std::size_t index, const QlmQuad& quad, bool isNewReady) {
  if (frame.hold_resource == 0) return false;
  // With hold_first 2 and hold_count 3, the old background is quads 2, 3 and 4. Subtracting after
  // the first test avoids a sum that could overflow.
  const bool isOld = index >= frame.hold_first && index - frame.hold_first < frame.hold_count;
  // Until the new picture is there, the quads outside the held range that show it are left out;
  // once it is, the held range is left out instead.
  return isNewReady ? isOld : !isOld && quad.resource == frame.hold_resource;
}

}  // namespace

void DrawSurface::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.width(), size.height());
}

void DrawSurface::clear(std::span<const float, 4> colour) const {
  bind();
  // An opaque batch may have left this off. It has to be on for the clear colour to be converted
  // as the quads' colours are.
  glEnable(GL_FRAMEBUFFER_SRGB);
  glClearColor(colour[0], colour[1], colour[2], colour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
}

QuadRenderer::QuadRenderer(PipelineCache pipelines)
    : pipelines_(std::move(pipelines)),
      white_({1, 1}, pixel_format::rgba8Srgb, whitePixel, Texture::Filter::nearest),
      levels_({audioLevelBars, 1}, pixel_format::r8, AudioLevelBytes{}.data(), Texture::Filter::nearest) {
  // Staging stops at this many quads, so neither list grows while a frame is drawn.
  staged_.reserve(QLM_MAX_FRAME_QUADS);
  batches_.reserve(QLM_MAX_FRAME_QUADS);
  glBindVertexArray(layout_.name());
  for (GLuint location = 0; location < std::size(attributes); ++location) {
    glEnableVertexAttribArray(location);
    // Steps the attributes once for each quad and not for each vertex. The vertex array remembers
    // this, while draw sets the pointers anew.
    glVertexAttribDivisor(location, 1);
  }
}

// A software renderer also specialises for each texture's format and filter, and for sizes that are
// powers of two.
void QuadRenderer::prewarm(const DrawSurface& surface) {
  // One hundredth of the surface each way: the draw has to happen, but few pixels need shading.
  const QlmQuad speck{.transform = {0.01F, 0, 0, 0.01F, 0, 0}};
  upload({&speck, 1});
  const auto warm = [&](const PipelineCache::Key& key, const Texture& texture) {
    use(key, surface);
    texture.bind(texture_unit::content);
    draw(0, 1);
  };

  // Three is not a power of two; the 1 by 1 white pixel and the 2 by 2 glyph texture below cover
  // the sizes that are.
  const Texture picture({3, 3}, pixel_format::rgba8Srgb);
  for (const QlmShaderId shader : {QLM_SHADER_TEXTURED_QUAD, QLM_SHADER_DISSOLVE, QLM_SHADER_WIPE,
                                   QLM_SHADER_PUSH, QLM_SHADER_ZOOM, QLM_SHADER_SOFT_FOCUS}) {
    warm({shader}, picture);
  }
  for (const QlmShaderId shader : {QLM_SHADER_SOLID, QLM_SHADER_GLYPH, QLM_SHADER_DISSOLVE})
    warm({shader}, white_);
  warm({QLM_SHADER_GLYPH}, Texture({2, 2}, pixel_format::r8));
  warm({QLM_SHADER_AUDIO_BARS}, levels_);

  for (const Texture::Filter filter : {Texture::Filter::linear, Texture::Filter::nearest}) {
    const Texture luma({3, 3}, pixel_format::r8, nullptr, filter);
    const Texture chroma({3, 3}, pixel_format::rg8, nullptr, filter);
    // warm binds only the content unit, so the second plane is bound here.
    chroma.bind(texture_unit::chroma);
    warm({QLM_SHADER_NV12_TO_RGBA}, luma);
    warm({QLM_SHADER_NV12_TO_RGBA, BlendMode::normal, ShaderVariant::opaque}, luma);
  }
  // Waits until the draws have really run, so their cost falls here and not on the first frame.
  glFinish();
}

void QuadRenderer::encode(const QlmFrame& frame, const DrawSurface& surface,
                          const ResidencySnapshot& resources, const VideoFrames& videos,
                          const AudioLevelBytes& levels) {
  videoPlanes_.keepOnly(videos);
  stage(frame, resources, videos);
  drawStaged(surface, resources, videos, levels, std::nullopt);
}

void QuadRenderer::clearAndEncode(std::span<const float, 4> clearColour, const QlmFrame& frame,
                                  const DrawSurface& surface, const ResidencySnapshot& resources,
                                  const VideoFrames& videos, const AudioLevelBytes& levels) {
  videoPlanes_.keepOnly(videos);
  stage(frame, resources, videos);
  drawStaged(surface, resources, videos, levels, clearColour);
}

void QuadRenderer::drawStaged(const DrawSurface& surface, const ResidencySnapshot& resources,
                              const VideoFrames& videos, const AudioLevelBytes& levels,
                              std::optional<std::span<const float, 4>> clearColour) {
  // A staged fill takes the place of the caller's clear colour, and makes a plain encode clear as
  // well.
  if (fill_) clearColour = *fill_;
  // A frame that is only a background ends here, with a clear and no draw.
  if (staged_.empty()) {
    if (clearColour) surface.clear(*clearColour);
    return;
  }
  upload(staged_);
  stats_.quads += staged_.size();
  stats_.batches += batches_.size();
  // There is a first batch whenever something is staged. If its first quad will overwrite the
  // whole surface, clearing beforehand would be wasted.
  const bool mayLeaveClearOut = clearColour && hidesSurface(batches_.front());
  if (clearColour && !mayLeaveClearOut) surface.clear(*clearColour);
  // clear binds the surface itself, so it must be bound here when the clear is put off. With no
  // clear colour, nothing here binds and the framebuffer already bound stays the target.
  if (mayLeaveClearOut) surface.bind();
  for (bool isFirst = true; const Batch& batch : batches_) {
    bool hasDrawn = false;
    // A batch whose pipeline cannot be had is counted and passed over, and the rest of the frame
    // is still drawn.
    try {
      hasDrawn = drawBatch(batch, surface, resources, videos, levels);
    } catch (const RenderMetalError&) {
      ++stats_.failedBatches;
    }
    // Nothing lay under the picture that did not come, so clearing now is as clearing first.
    if (std::exchange(isFirst, false) && mayLeaveClearOut && !hasDrawn) surface.clear(*clearColour);
  }
}

// An opaque quad that reaches every edge of the surface leaves nothing of what was there before.
bool QuadRenderer::hidesSurface(const Batch& batch) const {
  // Only the batch's first quad is looked at; later ones can only draw over it.
  return batch.key.pipeline.variant == ShaderVariant::opaque && coversSurface(staged_[batch.first]);
}

void QuadRenderer::encodeOverlay(std::span<const QlmQuad> quads, const DrawSurface& surface,
                                 const Texture* texture) {
  if (quads.empty()) return;
  upload(quads);
  // The first quad's shader serves the whole call, with normal blending and the plain variant
  // whatever the quads' own fields say.
  use({quads.front().shader}, surface);
  (texture != nullptr ? *texture : white_).bind(texture_unit::content);
  draw(0, quads.size());
}

void QuadRenderer::stage(const QlmFrame& frame, const ResidencySnapshot& resources,
                         const VideoFrames& videos) {
  staged_.clear();
  batches_.clear();
  // Without this, a frame with no background would be cleared to the last frame's.
  fill_.reset();
  const bool isNewBackgroundReady = videos.pictureOf(frame.hold_resource) != nullptr;
  const std::span quads = quadsOf(frame);
  for (std::size_t index = 0; index < quads.size(); ++index) {
    const QlmQuad& quad = quads[index];
    // Tested before residency, so that a quad nobody would see is not counted as skipped.
    if (isHiddenByHold(frame, index, quad, isNewBackgroundReady) || isInvisible(quad)) continue;
    // Only while nothing is staged can a clear replace the quad, as it would wipe out anything
    // beneath. A second fill replaces the first: black and then blue leaves a single clear to
    // blue.
    if (const auto fill = staged_.empty() ? fillOf(quad) : std::nullopt) {
      fill_ = fill;
      continue;
    }
    if (!isResident(quad, resources)) {
      ++stats_.skipped;
      continue;
    }
    if (staged_.size() == QLM_MAX_FRAME_QUADS) {
      ++stats_.overflowed;
      continue;
    }
    const BatchKey key{{quad.shader, blendModeFrom(quad.blend), variantOf(quad)}, quad.resource, quad.mask};
    // Only neighbours are joined, because the order decides what lies on top. Keys A, A, B, A make
    // three batches, starting at 0, 2 and 3. The size is read before the quad is added, so it is
    // the index of the batch's first quad.
    if (batches_.empty() || batches_.back().key != key) batches_.push_back({key, staged_.size()});
    ++batches_.back().count;
    staged_.push_back(quad);
  }
}

bool QuadRenderer::isResident(const QlmQuad& quad, const ResidencySnapshot& resources) {
  for (const std::uint64_t id : {quad.resource, quad.mask}) {
    // An id of 0 means that the quad has no such texture, so there is nothing to wait for.
    if (id == 0 || resources.isResident(id)) continue;
    if (missing_.isFirst(id)) {
      logInfo("resource or mask {} is not resident; its quads are not drawn until it uploads", id);
    }
    return false;
  }
  return true;
}

bool QuadRenderer::drawBatch(const Batch& batch, const DrawSurface& surface,
                             const ResidencySnapshot& resources, const VideoFrames& videos,
                             const AudioLevelBytes& levels) {
  const auto& [key, resource, mask] = batch.key;
  const auto textureOf = [&](std::uint64_t id) -> const Texture& {
    const Texture* texture = resources.texture(id);
    return texture != nullptr ? *texture : white_;
  };

  const Pipeline& pipeline = use(key, surface);
  if (key.shader == QLM_SHADER_NV12_TO_RGBA) {
    const DecodedFrame picture = videos.pictureOf(resource);
    // Answering false lets drawStaged make up for a clear that it had put off.
    if (!picture) return false;
    // One filter serves the whole batch, chosen from its first quad.
    videoPlanes_.bind(resource, picture, pipeline, filterFor(*picture, staged_[batch.first], surface.size));
  } else if (key.shader == QLM_SHADER_AUDIO_BARS && resource == 0) {
    // Bars with no resource take the levels passed in for this frame; bars with one go on to the
    // texture branches.
    levels_.replace(levels.data());
    levels_.bind(texture_unit::content);
  } else if (resource != 0 && resources.texture(resource) == nullptr) {
    return false;  // A video or a sound where a picture belongs.
  } else {
    textureOf(resource).bind(texture_unit::content);
  }
  textureOf(mask).bind(texture_unit::mask);
  draw(batch.first, batch.count);
  stats_.drawCalls += batch.count;
  return true;
}

const Pipeline& QuadRenderer::use(const PipelineCache::Key& key, const DrawSurface& surface) {
  const Pipeline& pipeline = pipelines_.use(key);
  // Must follow the cache's use, since uniforms go to the current program. A 1920 by 1080 surface
  // with its top row first gives (1920, 1080, 1); the sign of the last value tells the shader the
  // row order.
  glUniform3f(pipeline.target, static_cast<float>(surface.size.width()),
              static_cast<float>(surface.size.height()), surface.isTopRowFirst ? 1 : -1);
  return pipeline;
}

void QuadRenderer::upload(std::span<const QlmQuad> quads) {
  glBindVertexArray(layout_.name());
  glBindBuffer(GL_ARRAY_BUFFER, instances_.name());
  // Gives the buffer new contents each time; draws already issued keep the data they were given.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size_bytes()), quads.data(), GL_STREAM_DRAW);
}

void QuadRenderer::draw(std::size_t first, std::size_t count) {
  for (GLuint location = 0; const auto& [floats, offset] : attributes) {
    // The batch's start is put into the attribute offsets, so the instances are counted from 0 in
    // each draw. The pointers refer to the buffer bound at this moment, so upload has to come
    // first.
    glVertexAttribPointer(location++, floats, GL_FLOAT, GL_FALSE, sizeof(QlmQuad),
                          reinterpret_cast<const void*>(first * sizeof(QlmQuad) + offset));
  }
  // Four vertices in a strip make the two triangles of one quad.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

}  // namespace qlm
