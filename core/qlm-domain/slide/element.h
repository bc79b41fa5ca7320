// The positioned pieces that a slide is made of. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/text_element.h"
#include "core/qlm-domain/stage/playback.h"

namespace qlm_domain {

enum class ShapeKind : std::uint8_t { Rectangle, Ellipse, Line };

struct Stroke {
  float width = 0;
  Rgba color;

  bool operator==(const Stroke&) const = default;
};

struct ShapeElement {
  Rect frame;
  float rotation = 0;
  ShapeKind kind = ShapeKind::Rectangle;
  Rgba fill;
  std::optional<Stroke> stroke;

  bool operator==(const ShapeElement&) const = default;
};

struct ImageElement {
  MediaId media;
  Rect frame;
  Fit fit = Fit::Contain;
  // Black laid over the picture, 0 to 1.
  float dim = 0;

  bool operator==(const ImageElement&) const = default;
};

struct VideoElement {
  MediaId media;
  Rect frame;
  Fit fit = Fit::Contain;
  PlaybackState playback;
  float dim = 0;
  // Shows the frame at the in point and never plays.
  bool hold = false;

  bool operator==(const VideoElement&) const = default;
};

enum class QrSize : std::uint8_t { Small, Medium, Large };

// A code with its URL written under it; the two share the frame.
struct QrElement {
  std::string url;
  Rect frame;
  QrSize size = QrSize::Medium;
  Align align = Align::Centre;

  bool operator==(const QrElement&) const = default;
};

enum class LowerThirdShows : std::uint8_t { NameAndTitle, Name, Title };

struct LowerThird {
  std::string name;
  std::string title;
  Align align = Align::Left;
  // Absent, the band takes the name role's background fill.
  std::optional<Rgba> band;
  // Absent, the theme's roles place the two lines.
  std::optional<Rect> frame;
  LowerThirdShows shows = LowerThirdShows::NameAndTitle;

  bool operator==(const LowerThird&) const = default;
};

using Element = std::variant<TextElement, ShapeElement, ImageElement, VideoElement, QrElement, LowerThird>;

// The stored frame. Only a lower third can be without one.
std::optional<Rect> frame_of(const Element& element);
// The file that an image or a video shows.
std::optional<MediaId> media_of(const Element& element);
// An image or a video that covers the whole canvas.
bool is_background(const Element& element);

}  // namespace qlm_domain
