// Rectangles, colours and transforms on the normalised canvas, where x and y each run from 0 to 1
// whatever the aspect, and how that canvas meets an output. Plain values: any thread.
#pragma once

#include <cstdint>

namespace qlm_domain {

struct Point {
  float x = 0;
  float y = 0;

  bool operator==(const Point&) const = default;
};

// (x, y) is the top-left corner. A rect may lie partly or wholly off the canvas.
struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  constexpr float right() const { return x + w; }
  constexpr float bottom() const { return y + h; }
  constexpr Point centre() const { return {x + w / 2, y + h / 2}; }

  // The smallest rect that holds both.
  Rect united(const Rect& other) const;
  // Whether it reaches all four edges of the canvas, give or take rounding.
  bool covers_canvas() const;

  bool operator==(const Rect&) const = default;
};

inline constexpr Rect whole_canvas{0, 0, 1, 1};

// The sRGB value a person picked, with straight alpha. Only the frame builder linearises it.
struct Rgba {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  constexpr Rgba with_alpha(float alpha) const { return {r, g, b, alpha}; }
  bool is_finite() const;

  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba black{0, 0, 0, 1};
inline constexpr Rgba white{1, 1, 1, 1};

// Maps (x, y) to (a·x + b·y + tx, c·x + d·y + ty). The default is the identity.
struct Transform {
  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float tx = 0;
  float ty = 0;

  // Maps the unit square onto `rect` turned clockwise by `rotation` radians about its centre.
  static Transform from_rect_rotation(const Rect& rect, float rotation);

  bool operator==(const Transform&) const = default;
};

// A size in pixels.
struct Dimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool operator==(const Dimensions&) const = default;
};

struct CanvasAspect {
  std::uint16_t w = 16;
  std::uint16_t h = 9;

  // Width over height; a canvas with a zero side reads as 16:9.
  float ratio() const;

  bool operator==(const CanvasAspect&) const = default;
};

// How an output lays the canvas on its surface.
enum class CanvasFit : std::uint8_t { Contain, Cover, Stretch };

// How a picture fills its frame.
enum class Fit : std::uint8_t { Contain, Cover, Stretch };

// From canvas coordinates to the output's own normalised coordinates, centred.
Transform map_canvas_to_output(CanvasAspect canvas, Dimensions output, CanvasFit fit);

}  // namespace qlm_domain
