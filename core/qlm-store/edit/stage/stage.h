// One slide on the stage while a gesture is expanded: what the gestures' own files share. It borrows
// everything, and lives for that one expansion.
#pragma once

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-store/edit/stage/stage_ops.h"

namespace qlm_store::edit {

// A slide made ready for its boxes to be placed by hand, and the edits that make it so.
struct Prepared {
  EditOps edits;
  Slide slide;
  // The elements that were named, on this slide. Separated words have become several.
  Indices indices;
};

struct Stage {
  const StageCascade& cascade;
  std::uint32_t slide_index = 0;
  const Slide& slide;

  // The index of an element that is there and of the kind named. Throws StageOpError.
  std::uint32_t held(const StageElement& element) const;
  Indices held(const std::vector<StageElement>& elements) const;

  ResolvedTheme theme_of(const Slide& of) const { return cascade.theme.styled_slide(cascade.deck, of); }
  ResolvedSlide drawn(const Slide& of) const;
  // Where an element of this slide is drawn. Throws StageOpError when it draws no box.
  Rect box_of(std::uint32_t index) const;

  // Takes the slide out of its layout's hands with nothing moving: words are separated into one box
  // a line, and blocks without words are pinned where they are drawn.
  Prepared prepared(Indices indices) const;
  // The first of those alone. Any other slide comes back as it is.
  Prepared separated(Indices indices) const;

  SetProperty set(std::uint32_t element, std::string_view path, Value value) const {
    return set_on_element(slide_index, element, path, std::move(value));
  }
};

std::optional<Rect> drawn_box(const ResolvedSlide& drawn, std::uint32_t index);
// The box's placed box, or a new one, moved to `frame`.
std::optional<PlacedBox> placed_at(const TextElement& text, const Rect& frame);
// The Insert menu's text box.
TextElement new_text_box(TextContent content);
Element new_media(MediaId media, bool is_video, const Rect& frame, Fit fit);

StageExpansion expand(const Stage& stage, const PlaceBoxes& op);
StageExpansion expand(const Stage& stage, const SetBoxEdge& op);
StageExpansion expand(const Stage& stage, const RemoveBoxes& op);
StageExpansion expand(const Stage& stage, const ArrangeBox& op);
StageExpansion expand(const Stage& stage, const UseAsBackground& op);
StageExpansion expand(const Stage& stage, const UseAsElement& op);
StageExpansion expand(const Stage& stage, const ReplaceMedia& op);
StageExpansion expand(const Stage& stage, const InsertNewElement& op);
StageExpansion expand(const Stage& stage, const SetElementValue& op);
StageExpansion expand(const Stage& stage, const RestyleBoxes& op);
StageExpansion expand(const Stage& stage, const TypeInBox& op);
StageExpansion expand(const Stage& stage, const InsertBoxUnder& op);
StageExpansion expand(const Stage& stage, const InsertTypedBox& op);

}  // namespace qlm_store::edit
