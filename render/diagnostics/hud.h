// A panel of timing figures over an output's picture, switched on by QLM_RENDER_HUD. It stays on
// the thread that draws the output.
#pragma once

#include <functional>
#include <vector>

#include "render/diagnostics/hud_font.h"
#include "render/diagnostics/hud_text.h"
#include "render/drawing/quad_renderer.h"

namespace qlm {

class Hud {
 public:
  static constexpr const char* environmentKey = "QLM_RENDER_HUD";

  struct Figures {
    FrameStats::Summary summary;
    std::uint64_t totalDropped = 0;
  };
  // Asked at most five times a second.
  using Counters = std::function<Figures()>;

  struct Stats {
    std::uint64_t frames = 0;
    std::uint64_t refreshes = 0;
    std::uint64_t quads = 0;
    std::uint64_t truncatedLines = 0;
  };

  [[nodiscard]] static bool isEnabled();

  // Throws RenderMetalError.
  Hud(ScreenIdentity identity, std::uint8_t slot, Counters counters);

  // Whether the next `encode` will have new figures.
  [[nodiscard]] bool isDue() const;
  void encode(QuadRenderer& renderer, const DrawSurface& surface);
  [[nodiscard]] const Stats& stats() const { return stats_; }

 private:
  void refresh();
  // A quad over a rectangle given in character cells.
  [[nodiscard]] QlmQuad quadAt(const QRectF& cells, QlmShaderId shader) const;

  const ScreenIdentity identity_;
  const std::uint8_t slot_;
  const Counters counters_;
  const HudFont font_;
  std::vector<QlmQuad> glyphs_;
  std::uint64_t nextRefreshNs_ = 0;
  Stats stats_;
};

}  // namespace qlm
