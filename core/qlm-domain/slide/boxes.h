// The boxes that an editor selects on a drawn slide. Pure: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/qlm-domain/geom.h"

namespace qlm_domain {

struct ResolvedSlide;

struct SlideBox {
  Rect frame;
  // The stored element that the box stands for.
  std::uint32_t element = 0;
  float rotation = 0;

  bool contains(float x, float y, float tolerance) const;
  // Sharing an edge counts.
  bool touches(const Rect& rect) const;

  bool operator==(const SlideBox&) const = default;
};

// One box for each stored element, bottom to top. A background picture has none.
std::vector<SlideBox> slide_boxes(const ResolvedSlide& slide);
// The top box under the point.
std::optional<SlideBox> hit_test(std::span<const SlideBox> boxes, float x, float y, float tolerance);
// The rect that covers all the text that a stored element draws.
std::optional<Rect> drawn_words(const ResolvedSlide& slide, std::uint32_t element);

}  // namespace qlm_domain
