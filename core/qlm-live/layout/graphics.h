// Everything on a slide but its words, placed on the normalised canvas. Pure: any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

struct PlacedRect {
  Rect frame;
  Rgba color;
  // Radians, about the frame's centre.
  float rotation = 0;

  bool operator==(const PlacedRect&) const = default;
};

struct PlacedPicture {
  // An image, or a still derived from a clip.
  MediaId media;
  Rect frame = whole_canvas;
  // The part of the picture that is drawn.
  Rect uv = whole_canvas;

  bool operator==(const PlacedPicture&) const = default;
};

struct PlacedClip {
  MediaId media;
  Rect frame = whole_canvas;
  Rect uv = whole_canvas;
  PlaybackState playback;

  bool operator==(const PlacedClip&) const = default;
};

struct PlacedDrawable {
  // The slide element that it came from.
  std::uint32_t element = 0;
  std::variant<PlacedRect, PlacedPicture, PlacedClip> kind;

  bool operator==(const PlacedDrawable&) const = default;
};

struct SlideGraphics {
  // Bottom to top.
  std::vector<PlacedDrawable> drawables;

  [[nodiscard]] static SlideGraphics resolve(const ResolvedSlide& slide, CanvasAspect canvas);

  // For previews: each clip becomes its poster, or a placeholder tile while there is none.
  [[nodiscard]] SlideGraphics stills(CanvasAspect canvas,
                                     const std::function<bool(MediaId)>& poster_ready) const;

  bool operator==(const SlideGraphics&) const = default;
};

// A picture's place in its frame and the part of it that shows there.
struct FittedPicture {
  Rect frame;
  Rect uv = whole_canvas;
};

// A picture of unknown size is stretched.
[[nodiscard]] FittedPicture fit_picture(Rect frame, Fit fit, std::optional<Dimensions> pixels,
                                        CanvasAspect canvas);

// The ids under which pictures made from a clip are lent to the renderer. Never null.
[[nodiscard]] MediaId clip_still_id(MediaId clip);
[[nodiscard]] MediaId poster_id(MediaId clip);

}  // namespace qlm_live
