#include "core/qlm-domain/geom.h"

#include <algorithm>
#include <cmath>

namespace qlm_domain {

Rect Rect::united(const Rect& other) const {
  const float left = std::min(x, other.x);
  const float top = std::min(y, other.y);
  return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
}

bool Rect::covers_canvas() const {
  constexpr float near_edge = 0.0001F;
  constexpr float far_edge = 0.9999F;
  return x <= near_edge && y <= near_edge && right() >= far_edge && bottom() >= far_edge;
}

bool Rgba::is_finite() const {
  return std::isfinite(r) && std::isfinite(g) && std::isfinite(b) && std::isfinite(a);
}

Transform Transform::from_rect_rotation(const Rect& rect, float rotation) {
  const double cos = std::cos(double{rotation});
  const double sin = std::sin(double{rotation});
  const double half_w = rect.w / 2.0;
  const double half_h = rect.h / 2.0;
  // Written as the corner's displacement, so that an unturned frame keeps its corner exactly.
  const double corner_dx = half_w * (1 - cos) + half_h * sin;
  const double corner_dy = half_h * (1 - cos) - half_w * sin;
  return {.a = static_cast<float>(rect.w * cos),
          .b = static_cast<float>(-rect.h * sin),
          .c = static_cast<float>(rect.w * sin),
          .d = static_cast<float>(rect.h * cos),
          .tx = static_cast<float>(rect.x + corner_dx),
          .ty = static_cast<float>(rect.y + corner_dy)};
}

float CanvasAspect::ratio() const {
  if (w == 0 || h == 0) return CanvasAspect{}.ratio();
  return static_cast<float>(w) / static_cast<float>(h);
}

Transform map_canvas_to_output(CanvasAspect canvas, Dimensions output, CanvasFit fit) {
  const bool degenerate = canvas.w == 0 || canvas.h == 0 || output.width == 0 || output.height == 0;
  if (degenerate || fit == CanvasFit::Stretch) return {};

  const double wider_by =
      (static_cast<double>(output.height) * canvas.w) / (static_cast<double>(output.width) * canvas.h);
  const bool fills_width = (wider_by >= 1) == (fit == CanvasFit::Contain);
  const double across = fills_width ? 1 : wider_by;
  const double down = fills_width ? 1 / wider_by : 1;
  return {.a = static_cast<float>(across),
          .d = static_cast<float>(down),
          .tx = static_cast<float>((1 - across) / 2),
          .ty = static_cast<float>((1 - down) / 2)};
}

}  // namespace qlm_domain
