/*
 * Works out which slides are picked after each click, drag or arrow key, and what the strip then
 * says and offers. Picks are ids while the cursor and anchor are places, so the two can drift
 * apart when the show changes. Each gesture therefore starts with follow, which drops ids that are
 * gone and brings both places back into range. The result is a new StripPicks, and the old one is
 * left as it was.
 */
#include "core/qlm-store/edit/strip/picks.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"

namespace qlm_store::edit {
namespace {

bool is_picked(const StripPicks& picks, const Slide& slide) {
  return std::ranges::find(picks.picked, slide.id) != picks.picked.end();
}

std::vector<SlideId> ids_of(Slides slides) {
  std::vector<SlideId> ids;
  for (const Slide& slide : slides) ids.push_back(slide.id);
  return ids;
}

// `place` must be in range unless the show is empty.
StripPicks only(Slides slides, std::uint32_t place) {
  if (slides.empty()) return {};
  return {{slides[place].id}, place, place};
}

// The last pick cannot be toggled off. With slides 2 and 4 picked and the cursor on 4, toggling 4
// leaves 2 with the cursor on it. The picks must have been through follow, or front() could be
// called on an empty list.
StripPicks toggled(StripPicks picks, Slides slides, std::uint32_t place) {
  const Slide& slide = slides[place];
  if (!is_picked(picks, slide)) {
    picks.picked.push_back(slide.id);
  } else if (std::ranges::any_of(picks.picked, [&](SlideId id) { return id != slide.id; })) {
    std::erase(picks.picked, slide.id);
    if (picks.cursor == place) picks.cursor = picks.places(slides).front();
    return picks;
  }
  picks.cursor = picks.anchor = place;
  return picks;
}

}  // namespace

std::uint32_t last_place(Slides slides) {
  return static_cast<std::uint32_t>(qlm_base::saturating_sub(slides.size(), 1));
}

Indices StripPicks::places(Slides slides) const {
  Indices found;
  for (std::uint32_t place = 0; place < slides.size(); ++place) {
    if (is_picked(*this, slides[place])) found.push_back(place);
  }
  return found;
}

// A place past the end falls back to the last slide: a cursor of 7 in a show of five picks slide 4
// alone. Kept picks are rebuilt in strip order.
StripPicks StripPicks::follow(Slides slides, std::uint32_t place) const {
  const std::uint32_t last = last_place(slides);
  if (place >= slides.size() || !is_picked(*this, slides[place])) return only(slides, std::min(place, last));
  StripPicks kept{.cursor = place, .anchor = std::min(anchor, last)};
  for (const std::uint32_t at : places(slides)) kept.picked.push_back(slides[at].id);
  return kept;
}

StripPicks StripPicks::tap(Slides slides, std::uint32_t place, Pick pick) const {
  StripPicks followed = follow(slides, cursor);
  if (place >= slides.size()) return followed;
  if (pick == Pick::Only) return only(slides, place);
  if (pick == Pick::Toggle) return toggled(std::move(followed), slides, place);
  // The anchor stays put, so a further Shift click ranges from the same slide. Anchor 5 and a
  // click on 2 pick 2 to 5, with the cursor on 2. follow has clamped the anchor, which keeps the
  // subspan in range.
  const auto [first, last] = std::minmax(place, followed.anchor);
  return {ids_of(slides.subspan(first, last - first + 1)), place, followed.anchor};
}

// Pressing a picked slide keeps the whole group for the drag or menu, and pressing another picks
// that one alone.
StripPicks StripPicks::hold(Slides slides, std::uint32_t place) const {
  const StripPicks followed = follow(slides, cursor);
  return place < slides.size() ? followed.follow(slides, place) : followed;
}

StripPicks StripPicks::arrow(Slides slides, std::int32_t step, bool extend) const {
  // Widened to 64 signed bits so that a step back from 0 gives -1 and is clamped, where unsigned
  // arithmetic would wrap.
  const auto target = std::clamp<std::int64_t>(std::int64_t{cursor} + step, 0, last_place(slides));
  return tap(slides, static_cast<std::uint32_t>(target), extend ? Pick::Range : Pick::Only);
}

StripPicks StripPicks::all(Slides slides) const {
  StripPicks followed = follow(slides, cursor);
  followed.picked = ids_of(slides);
  return followed;
}

std::string StripPicks::counter(Slides slides) const {
  if (slides.empty()) return {};
  if (picked.size() > 1) return fmt::format("{} selected", picked.size());
  // Places count from zero and the label from one: cursor 2 of 12 slides reads "3 / 12".
  return fmt::format("{} / {}", std::min(cursor, last_place(slides)) + 1, slides.size());
}

std::string StripPicks::drag_pill() const {
  return picked.size() > 1 ? fmt::format("{} slides", picked.size()) : fmt::format("Slide {}", cursor + 1);
}

std::vector<StripMenuRow> StripPicks::menu(Slides slides, bool can_paste) const {
  // Counts only picks that still name a slide. Three picked out of five give "Duplicate 3 slides"
  // and allow Cut and Delete; all five picked turn those two off.
  const std::size_t count = places(slides).size();
  const auto counted = [count](std::string_view verb) {
    return count > 1 ? fmt::format("{} {} slides", verb, count) : fmt::format("{} slide", verb);
  };
  const bool can_remove = count > 0 && count < slides.size();
  const std::string_view refusal = can_remove ? "" : needs_one_slide;
  return {
      {StripAction::Cut, "Cut", can_remove, refusal},
      {StripAction::Copy, "Copy", count > 0},
      {StripAction::Paste, "Paste", can_paste},
      {StripAction::Duplicate, counted("Duplicate"), count > 0},
      {StripAction::Delete, counted("Delete"), can_remove, refusal},
  };
}

}  // namespace qlm_store::edit
