// Pictures and videos: making one the background and back, and giving one another file.
#include "core/qlm-store/edit/stage/stage.h"

namespace qlm_store::edit {
namespace {

// Where a background goes when nobody remembers the box that it had.
constexpr Rect former_background_box{0.25F, 0.25F, 0.5F, 0.5F};

bool is_video(const Element& element) { return std::holds_alternative<VideoElement>(element); }

// Whatever is not a video is taken for a picture, so callers make sure of media first.
std::string_view frame_path(const Element& element) {
  return is_video(element) ? "video.frame" : "image.frame";
}

// Throws std::bad_variant_access for an element that is neither.
Fit fit_of(const Element& element) {
  return is_video(element) ? std::get<VideoElement>(element).fit : std::get<ImageElement>(element).fit;
}

}  // namespace

Element new_media(MediaId media, bool is_video, const Rect& frame, Fit fit) {
  if (is_video) return VideoElement{media, frame, fit, {.looping = true}};
  return ImageElement{media, frame, fit};
}

StageExpansion expand(const Stage& stage, const UseAsBackground& op) {
  const std::uint32_t index = stage.held(op.element);
  if (const auto reason = use_as_background_refusal(stage.slide, index)) throw StageOpError::refused(*reason);
  const Element& element = stage.slide.elements[index];
  // The frame is set under the old index before the move. For element 3 that is a set on 3, then a
  // move from 3 to 0. The other way round, 3 would name another element.
  EditOps edits{stage.set(index, frame_path(element), whole_canvas)};
  if (index != 0) edits.emplace_back(MoveElement{stage.slide_index, index, 0});
  // The edits have not touched the stage's slide, so this is still the old box. UseAsElement takes
  // such a rect to put the box back.
  return {.edits = std::move(edits), .elements = {0}, .remember = frame_of(element)};
}

StageExpansion expand(const Stage& stage, const UseAsElement& op) {
  Prepared ready = stage.separated({});
  // Looked up on the prepared slide, since separating can shift the indices.
  const auto index = background_index(ready.slide);
  if (!index) throw StageOpError::refused("the slide has no background");
  ready.edits.emplace_back(stage.set(*index, frame_path(ready.slide.elements[*index]),
                                     op.remembered.value_or(former_background_box)));
  return {std::move(ready.edits), {*index}};
}

StageExpansion expand(const Stage& stage, const ReplaceMedia& op) {
  const std::uint32_t index = stage.held(op.element);
  const Element& element = stage.slide.elements[index];
  const auto shown = media_of(element);
  if (!shown) throw StageOpError::refused(BackgroundRefusal::NotMediaBox);

  // A picture cannot turn into a video through a property, so a new element takes its index.
  // Removing first makes the insertion land in the same place. Frame and fit carry over, and
  // nothing else does.
  if (is_video(element) != op.is_video) {
    const Element swapped = new_media(op.media, op.is_video, *frame_of(element), fit_of(element));
    return {{RemoveElement{stage.slide_index, index}, InsertElement{stage.slide_index, index, swapped}},
            {index}};
  }
  // The same file again makes no edit.
  if (shown == op.media) return {{}, {index}};
  return {{stage.set(index, op.is_video ? "video.media" : "image.media", op.media.value)}, {index}};
}

}  // namespace qlm_store::edit
