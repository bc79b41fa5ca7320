/*
 * Answers questions about an element without the caller having to know which kind it holds.
 */
#include "core/qlm-domain/slide/element.h"

namespace qlm_domain {

std::optional<Rect> frame_of(const Element& element) {
  return std::visit([](const auto& kind) -> std::optional<Rect> { return kind.frame; }, element);
}

std::optional<MediaId> media_of(const Element& element) {
  if (const auto* image = std::get_if<ImageElement>(&element)) return image->media;
  if (const auto* video = std::get_if<VideoElement>(&element)) return video->media;
  return std::nullopt;
}

// The media test comes first: an image or a video has a frame, so the dereference cannot meet an
// empty optional.
bool is_background(const Element& element) { return media_of(element) && frame_of(element)->covers_canvas(); }

}  // namespace qlm_domain
