// Draws frames into memory, with no window and no display. Any thread may call it; renders run one
// at a time on a thread of the renderer's own, which is started by the first.
//
// Resources are fetched only while a render is under way, so the engine may lend them for just that
// long, and may be destroyed while the renderer lives on.
#pragma once

#include <QSize>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "core/include/quillmere.h"
#include "platform/screens/screen_identity.h"
#include "render/resources/resource_provider.h"

namespace qlm {

class PreviewRenderer {
 public:
  // The `output` of a frame that shows a document rather than an output.
  static constexpr std::uint64_t documentPreviewOutputId = std::numeric_limits<std::uint64_t>::max();
  static constexpr std::uint64_t defaultResidencyTimeoutNs = 2'000'000'000;

  explicit PreviewRenderer(std::unique_ptr<ResourceProvider> provider,
                           std::uint64_t residencyTimeoutNs = defaultResidencyTimeoutNs);
  ~PreviewRenderer();

  // Fills `rgba` with rows from the top, sRGB with premultiplied alpha; on failure it throws, most
  // often a PreviewError, and writes nothing. A document's frame waits for its resources. A live
  // output's is refused while they are on their way.
  void render(const QlmFrame& frame, std::uint32_t width, std::uint32_t height, std::uint8_t* rgba);

  // The same for an output's frame as a screen would show it: every resource is waited for, and the
  // diagnostics overlay is drawn if it is switched on.
  void renderAsOutput(const QlmFrame& frame, const ScreenIdentity& screen, std::uint8_t* rgba);

 private:
  class Prepared;

  Prepared& prepare();

  const std::unique_ptr<ResourceProvider> provider_;
  const std::uint64_t residencyTimeoutNs_;
  std::mutex preparing_;
  std::unique_ptr<Prepared> prepared_;
};

}  // namespace qlm
