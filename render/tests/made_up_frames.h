// Frames and resources put together by hand, for what the engine would never or not easily send.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <filesystem>
#include <map>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "render/preview/preview_renderer.h"

namespace qlm_test {

// Positions and times here are in nanoseconds, so 1500 * ms is one and a half seconds.
inline constexpr std::uint64_t ms = 1'000'000;

// Keeps entries in a map behind a lock. A test can add or replace one between frames and then ask
// how often it was fetched.
class MemoryResources final : public qlm::ResourceProvider {
 public:
  struct Resource {
    std::uint32_t kind = 0;
    QSize size;
    std::vector<std::uint8_t> bytes;
    std::string path;
    bool isUnresolved = false;
    // Goes up for a failed fetch too, so retries can be counted.
    int fetches = 0;
  };

  // Replaces the whole entry, and with it the fetch count.
  void add(std::uint64_t id, Resource resource) { (*resources_.lock())[id] = std::move(resource); }

  // One row of pixels.
  void addPicture(std::uint64_t id, const std::vector<QColor>& pixels) {
    Resource picture{QLM_RES_TEXTURE_RGBA8, QSize(static_cast<int>(pixels.size()), 1)};
    for (const QColor& pixel : pixels) {
      // Four bytes a pixel in the order red, green, blue, alpha, without padding: three pixels
      // make a 3x1 texture of 12 bytes.
      for (const int byte : {pixel.red(), pixel.green(), pixel.blue(), pixel.alpha()})
        picture.bytes.push_back(byte);
    }
    add(id, picture);
  }

  void addVideo(std::uint64_t id, const std::filesystem::path& path) {
    add(id, {.kind = QLM_RES_VIDEO, .path = path});
  }
  // Asking about an unknown id creates an empty entry, which reads as 0 fetches and still fails in
  // withResource because its kind is 0.
  int fetches(std::uint64_t id) { return (*resources_.lock())[id].fetches; }

  void withResource(std::uint64_t id, const std::function<void(const QlmResourceData&)>& body) override {
    // Held until body returns, because body gets pointers straight into the entry.
    const auto resources = resources_.lock();
    Resource& resource = (*resources)[id];
    ++resource.fetches;
    // Kind 0 stands for a missing entry. isUnresolved changes only the message; the status is the
    // same.
    if (resource.kind == 0) {
      throw qlm::ResourceError::fetchFailed(QLM_ERR_NOT_FOUND,
                                            resource.isUnresolved ? "it is not resolved yet" : "unknown");
    }
    body({id, resource.kind, resource.path.c_str(), resource.bytes.data(), resource.bytes.size(),
          static_cast<std::uint32_t>(resource.size.width()),
          static_cast<std::uint32_t>(resource.size.height())});
  }

 private:
  qlm_base::Guarded<std::map<std::uint64_t, Resource>> resources_;
};

inline QlmQuad quadOf(QlmShaderId shader, std::uint64_t resource = 0, const QRectF& place = {0, 0, 1, 1}) {
  const auto narrow = [](double value) { return static_cast<float>(value); };
  // The transform scales the unit square and then moves it: corner (0,0) lands on (x, y) and
  // corner (1,1) on (x + width, y + height).
  return {.resource = resource,
          .transform = {narrow(place.width()), 0, 0, narrow(place.height()), narrow(place.x()),
                        narrow(place.y())},
          .uv = {0, 0, 1, 1},
          .color = {1, 1, 1, 1},
          .opacity = 1,
          .shader = shader};
}

inline QlmQuad tinted(QlmQuad quad, std::array<float, 4> colour) {
  std::ranges::copy(colour, quad.color);
  return quad;
}

inline QlmVideoCue pausedAt(std::uint64_t resource, std::uint64_t ns) {
  // Playing and volume stay zero, so the cue is still and silent.
  return {.resource = resource, .target_position_ns = ns, .rate = 1};
}

inline QlmVideoCue playingFrom(std::uint64_t resource, std::uint64_t ns, std::uint64_t asOfNs = 0) {
  return {.resource = resource,
          .target_position_ns = ns,
          .as_of_ns = asOfNs,
          .rate = 1,
          .playing = 1,
          .volume = 1};
}

// The frame from record() points into these vectors, so this object must outlive it, and the
// vectors must not change while it is in use.
struct MadeUpFrame {
  std::vector<QlmQuad> quads;
  std::vector<QlmVideoCue> cues;
  QlmFrame header{.output = qlm::PreviewRenderer::documentPreviewOutputId, .clear_color = {0, 0, 0, 1}};
  std::vector<QlmResourceReq> requests;

  // Asks for whatever the quads and cues name.
  QlmFrame record() {
    // Without this, a second record() would repeat the requests of the first.
    requests.clear();
    for (const QlmVideoCue& cue : cues) requests.push_back({cue.resource, QLM_RES_VIDEO});
    for (const QlmQuad& quad : quads) {
      // Resource 0 means none. An NV12 quad shows a video, which its cue has already asked for.
      if (quad.resource != 0 && quad.shader != QLM_SHADER_NV12_TO_RGBA)
        requests.push_back({quad.resource, QLM_RES_TEXTURE_RGBA8});
      if (quad.mask != 0) requests.push_back({quad.mask, QLM_RES_GLYPH_ATLAS_R8});
    }
    QlmFrame frame = header;
    frame.quads = quads.data();
    frame.quad_count = quads.size();
    frame.videos = cues.data();
    frame.video_count = cues.size();
    frame.resources = requests.data();
    frame.resource_count = requests.size();
    return frame;
  }
};

}  // namespace qlm_test
