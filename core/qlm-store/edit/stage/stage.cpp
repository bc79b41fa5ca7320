/*
 * Turns a gesture on a slide into a list of edits, leaving the slide itself as it is. The free
 * expand at the end builds a Stage and picks the gesture's own overload. That overload checks the
 * named elements with held and, where the layout must let go, works on a Prepared: edits made so
 * far, the slide as they leave it, and the indices on that slide. Further edits use those indices,
 * so the list must be applied in order. Refusals are thrown as StageOpError.
 */
#include "core/qlm-store/edit/stage/stage.h"

#include "core/qlm-domain/slide/boxes.h"
#include "core/qlm-store/edit/walk/walk.h"
#include "core/qlm-store/edit/words.h"

namespace qlm_store::edit {
namespace {

using qlm_base::ErrorKind;

// The words box became several, which pushed up everything above it.
Indices separated_indices(const Slide& before, const Slide& after, const Indices& indices) {
  // Without a words box this is the element count, so no index matches and all stay as they are.
  const auto words =
      static_cast<std::uint32_t>(std::ranges::find_if(before.elements, words_box) - before.elements.begin());
  // Unsigned, so the separated slide must have no fewer elements than the old one.
  const auto added = static_cast<std::uint32_t>(after.elements.size() - before.elements.size());
  Indices mapped;
  for (const std::uint32_t index : indices) {
    if (index == words) {
      // The words box maps to all its parts. With words at 1 and three elements become five, the
      // indices 0, 1, 2 map to 0, then 1, 2, 3, then 4.
      for (std::uint32_t line = 0; line <= added; ++line) mapped.push_back(words + line);
    } else {
      mapped.push_back(index < words ? index : index + added);
    }
  }
  return mapped;
}

Prepared set_free(const Stage& stage, Indices indices) {
  // The layout edit comes first, and the slide copy is changed along with the list, so it shows
  // what the edits will have done.
  Prepared free{{set_on_slide(stage.slide_index, "layout", std::string(name_of(LayoutKind::Free)))},
                stage.slide,
                std::move(indices)};
  free.slide.layout = LayoutKind::Free;
  // Writes each edit into the copy as well as the list. The edit is moved away last, because the
  // walk is made from its path and value.
  const auto pin = [&](std::uint32_t index, std::string_view path, Value value) {
    SetProperty edit = stage.set(index, path, std::move(value));
    Walk walk(edit.path, edit.value);
    write(walk, free.slide.elements[index]);
    free.edits.emplace_back(std::move(edit));
  };
  // Drawn from the stage's slide, whose layout still rules. The copy is already free, so drawing
  // it would lose the places that are to be pinned.
  for (const SlideBox& box : slide_boxes(stage.drawn(stage.slide))) {
    const Element& element = stage.slide.elements[box.element];
    // Only text and codes are pinned. Other kinds get no edit here.
    if (const auto* text = std::get_if<TextElement>(&element))
      pin(box.element, "text.placed", placed_at(*text, box.frame));
    if (std::holds_alternative<QrElement>(element)) pin(box.element, "qr.frame", box.frame);
  }
  return free;
}

}  // namespace

StageOpError StageOpError::no_element(std::uint32_t index) {
  return {ErrorKind::not_found, fmt::format("no element {} on the slide", index)};
}

// A changed kind counts as not found: the index exists, but what the edit was made for is no
// longer there.
StageOpError StageOpError::wrong_kind(const StageElement& named, StageElementKind found) {
  return {ErrorKind::not_found, fmt::format("element {} is a {}, not the {} the edit was made for",
                                            named.index, name_of(found), name_of(named.kind))};
}

StageOpError StageOpError::draws_no_box(std::uint32_t index) {
  return refused(fmt::format("element {} draws no box", index));
}

StageOpError StageOpError::not_offered() { return refused("the element's panel does not offer that value"); }

StageOpError StageOpError::refused(BackgroundRefusal reason) {
  return refused(reason == BackgroundRefusal::BackgroundHeld
                     ? "the slide has its one background already"
                     : "only a picture or video box becomes the background");
}

StageOpError StageOpError::refused(const std::string& sentence) {
  return {ErrorKind::invalid_argument, sentence};
}

// The index is tested before it is used. The kind then catches an index that has come to name
// another element, though not one of the same kind.
std::uint32_t Stage::held(const StageElement& element) const {
  if (element.index >= slide.elements.size()) throw StageOpError::no_element(element.index);
  const StageElementKind found = stage_kind_of(slide.elements[element.index]);
  if (found != element.kind) throw StageOpError::wrong_kind(element, found);
  return element.index;
}

// Order and duplicates are kept, and one bad element throws for the whole list.
Indices Stage::held(const std::vector<StageElement>& elements) const {
  Indices indices;
  for (const StageElement& element : elements) indices.push_back(held(element));
  return indices;
}

// Takes the slide as an argument because callers also draw a prepared one, not just the stage's
// own.
ResolvedSlide Stage::drawn(const Slide& of) const {
  DrawnSlide elements = theme_of(of).drawn_from(of, Arrange::Yes);
  return {.slide = of.id,
          .elements = std::move(elements.elements),
          .element_sources = std::move(elements.origins)};
}

Rect Stage::box_of(std::uint32_t index) const {
  const auto box = drawn_box(drawn(slide), index);
  if (!box) throw StageOpError::draws_no_box(index);
  return *box;
}

Prepared Stage::prepared(Indices indices) const {
  // A lower third takes a frame of its own without the layout letting go of the rest.
  const auto is_lower_third = [&](std::uint32_t index) {
    return std::holds_alternative<LowerThird>(slide.elements[index]);
  };
  const auto text = read_text_slide(slide);
  // A slide that is no text slide has no layout to let go of. An empty list passes the test too,
  // so callers that name no box but want the layout ended call separated directly.
  if (!text || std::ranges::all_of(indices, is_lower_third)) return {{}, slide, std::move(indices)};
  // A text slide with words is taken apart. One without words is set free, with its boxes pinned
  // where they are drawn.
  return text->words ? separated(std::move(indices)) : set_free(*this, std::move(indices));
}

Prepared Stage::separated(Indices indices) const {
  const auto apart = theme_of(slide).separated(slide);
  // No edits here tells callers that nothing was separated, and the indices hold as given.
  if (!apart || *apart == slide) return {{}, slide, std::move(indices)};
  // The slide is replaced whole, so it is removed and its separated form put in at the same index.
  return {{RemoveSlide{slide_index}, InsertSlide{slide_index, *apart}},
          *apart,
          separated_indices(slide, *apart, indices)};
}

std::optional<Rect> drawn_box(const ResolvedSlide& drawn, std::uint32_t index) {
  const auto boxes = slide_boxes(drawn);
  // Found by the element it belongs to, not by position, as an element that draws nothing has no
  // box in the list.
  const auto found = std::ranges::find(boxes, index, &SlideBox::element);
  return found == boxes.end() ? std::nullopt : std::optional(found->frame);
}

// Only the frame changes. A font or role already placed on the box is kept, and a text without a
// place starts from a default one.
std::optional<PlacedBox> placed_at(const TextElement& text, const Rect& frame) {
  PlacedBox box = text.placed.value_or(PlacedBox{});
  box.frame = frame;
  return box;
}

StageExpansion expand(const StageCascade& cascade, std::uint32_t slide_index, const Slide& slide,
                      const StageOp& op) {
  const Stage stage{cascade, slide_index, slide};
  // Overloads are chosen by the gesture's type, so a new kind of StageOp does not compile until it
  // has an expand of its own.
  return std::visit([&](const auto& gesture) { return expand(stage, gesture); }, op);
}

}  // namespace qlm_store::edit
