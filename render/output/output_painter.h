// Everything that an output does with OpenGL: draws a scene into its window, swaps, and copies the
// result for the mirror. Made, used and destroyed on the output's render thread.
#pragma once

#include <QImage>
#include <optional>

#include "render/diagnostics/hud.h"
#include "render/drawing/quad_renderer.h"
#include "render/gl/gl_context.h"
#include "render/output/output_scene.h"

namespace qlm {

class OutputPainter {
 public:
  // Without working shaders it logs why, and paints only the clear colour.
  OutputPainter(GlContext& context, const ScreenIdentity& identity, std::uint8_t slot,
                Hud::Counters counters);

  [[nodiscard]] bool isOverlayDue() const { return hud_ && hud_->isDue(); }

  // Throws RenderMetalError.
  void paint(const OutputScene& scene);
  // Keeps a copy of what was just painted, at most this wide, for `readCopy`.
  void copy(int width);
  // Shows what was painted and waits until it is on its way to the screen. Answers how long the
  // GPU took, in microseconds.
  std::uint32_t present();
  // After `present`, when the copy is complete and reading it stalls nothing.
  [[nodiscard]] QImage& readCopy();

 private:
  [[nodiscard]] DrawSurface surfaceOf(QSize pixels);

  GlContext& context_;
  const bool isWindowSrgb_;
  std::optional<RenderTarget> staging_;  // stands in for a window that cannot blend in linear light
  std::optional<QuadRenderer> quads_;
  std::optional<Hud> hud_;
  GlObject<GlKind::query> timer_;
  DrawSurface painted_;
  std::optional<RenderTarget> copy_;
  QImage copyImage_;
};

}  // namespace qlm
