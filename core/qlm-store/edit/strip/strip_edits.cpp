/*
 * Turns the strip's gestures into edit operations on slides, together with an undo label and,
 * where the slides change place or number, the picks to hold afterwards. Picks are first resolved
 * to ascending places, which the searches and the order of operations depend on. Operations apply
 * one after another, so each list is ordered or numbered to allow for the shifts its earlier
 * entries cause. The resulting picks are worked out from the slides as they were before the edit.
 * A gesture that changes nothing gives no operations.
 */
#include "core/qlm-store/edit/strip/strip_edits.h"

#include <algorithm>

#include "core/qlm-store/edit/stage/elements.h"

namespace qlm_store::edit::strip {
namespace {

// Those before the gap close up to it from the nearest on, and those after it follow them.
EditOps moves_to_gap(const Indices& places, std::uint32_t gap) {
  // A gap is named by the number of slides before it. Moving places 1, 3 and 6 to gap 5 gives 3 to
  // 4, 1 to 3, then 6 to 5, and the three end up at 3, 4 and 5. Going from the nearest outward
  // means that no move shifts a slide still waiting for its own.
  EditOps moves;
  const auto move = [&](std::uint32_t from, std::uint32_t to) {
    if (from != to) moves.emplace_back(MoveSlide{from, to});
  };
  const auto after = std::ranges::lower_bound(places, gap);
  for (auto [place, slot] = std::pair(after, gap); place != places.begin();) move(*--place, --slot);
  for (auto [place, slot] = std::pair(after, gap); place != places.end();) move(*place++, slot++);
  return moves;
}

std::uint32_t count_before(const Indices& places, std::uint32_t place) {
  return static_cast<std::uint32_t>(std::ranges::lower_bound(places, place) - places.begin());
}

// The cursor stays on its slide. If that is not among those that moved, it is picked in their place.
StripPicks picks_after_move(Slides slides, const StripPicks& picks, const Indices& places,
                            std::uint32_t gap) {
  // With places 1, 3 and 6 and gap 5, the moved run starts at 5 - 2 = 3. A cursor on 6 lands on 3
  // + 2 = 5. An unmoved cursor on 5 first drops to 3, as two moved slides were before it, and then
  // goes up by three to 6, past the run.
  const std::uint32_t cursor = std::min(picks.cursor, last_place(slides));
  const std::uint32_t run_start = gap - count_before(places, gap);
  StripPicks after;
  if (std::ranges::binary_search(places, cursor)) {
    for (const std::uint32_t place : places) after.picked.push_back(slides[place].id);
    after.cursor = run_start + count_before(places, cursor);
  } else {
    after.picked = {slides[cursor].id};
    after.cursor = cursor - count_before(places, cursor);
    if (after.cursor >= run_start) after.cursor += static_cast<std::uint32_t>(places.size());
  }
  after.anchor = after.cursor;
  return after;
}

StripEdit insert(Slides slides, const Indices& places, std::vector<Slide> added, StripVerb verb,
                 const MintSlideId& mint) {
  if (added.empty()) return {};
  // New slides go after the last picked one, or at the end when none is picked. With 1 and 3
  // picked, two copies land at 4 and 5.
  const auto first = places.empty() ? static_cast<std::uint32_t>(slides.size()) : places.back() + 1;
  StripEdit edit{.label = label_of(verb, added.size()),
                 .picks = StripPicks{.cursor = first, .anchor = first}};
  for (std::uint32_t place = first; Slide & slide : added) {
    // Every added slide needs an id of its own: picks are matched by id, so a copy with its
    // source's id would be picked along with it.
    slide.id = mint();
    edit.picks->picked.push_back(slide.id);
    edit.ops.emplace_back(InsertSlide{place++, std::move(slide)});
  }
  return edit;
}

std::optional<Rgba> solid_of(const ResolvedStyle& style) {
  const auto* solid = std::get_if<SolidContent>(&style.background);
  return solid ? std::optional(solid->color) : std::nullopt;
}

// Two backgrounds without a solid colour count as the same, so a group of them reads as having no
// colour and not as mixed.
bool same_fill(const std::optional<Rgba>& a, const std::optional<Rgba>& b) {
  return a && b ? same_color(*a, *b) : !a && !b;
}

// No places give the default result. When all agree, the value is the first one's, which may
// itself be none. Otherwise only `mixed` is set.
template <typename T, typename Read, typename Same>
Shared<T> shared_among(const Indices& places, Read read, Same same) {
  if (places.empty()) return {};
  const std::optional<T> first = read(places.front());
  if (std::ranges::all_of(places, [&](std::uint32_t place) { return same(read(place), first); }))
    return {.value = first};
  return {.mixed = true};
}

}  // namespace

StripEdit move_to(Slides slides, const StripPicks& picks, std::uint32_t gap) {
  // A gap equal to the number of slides is valid and means the end.
  if (gap > slides.size()) return {};
  const Indices places = picks.places(slides);
  EditOps moves = moves_to_gap(places, gap);
  if (moves.empty()) return {};
  return {std::move(moves), label_of(StripVerb::Move, places.size()),
          picks_after_move(slides, picks, places, gap)};
}

StripEdit nudge(Slides slides, const StripPicks& picks, std::int32_t step) {
  const Indices places = picks.places(slides);
  if (places.empty() || (step < 0 && places.front() == 0)) return {};
  // Gap back + 1 is right behind the last picked slide and would leave it there, so moving on by
  // one slide takes back + 2. At the end of the strip that is past the last gap, and move_to does
  // nothing. Only the sign of `step` counts, and scattered picks close up as they move.
  return move_to(slides, picks, step < 0 ? places.front() - 1 : places.back() + 2);
}

StripEdit remove(Slides slides, const StripPicks& picks, StripVerb verb) {
  const Indices places = picks.places(slides);
  // Refused before any edit is made, which also guarantees below that a slide is left for the
  // cursor.
  if (places.empty() || places.size() >= slides.size()) {
    throw qlm_base::Error(qlm_base::ErrorKind::invalid_argument, std::string(needs_one_slide));
  }
  StripEdit edit{.label = label_of(verb, places.size()),
                 .removed = places.size() == 1 ? "Slide" : fmt::format("{} slides", places.size())};
  // From the last to the first, so that each removal leaves the places still to come unchanged.
  for (auto place = places.rbegin(); place != places.rend(); ++place)
    edit.ops.emplace_back(RemoveSlide{*place});

  // The cursor goes to the slide that takes the first one's place, or else to the new last one.
  std::vector<SlideId> left;
  for (std::uint32_t place = 0; place < slides.size(); ++place) {
    if (!std::ranges::binary_search(places, place)) left.push_back(slides[place].id);
  }
  // Removing 1 and 3 of five leaves the old 0, 2 and 4, and the cursor goes to 1, the old slide 2.
  // Removing 3 and 4 leaves three slides, so the cursor is held at 2.
  const std::uint32_t cursor = std::min(places.front(), static_cast<std::uint32_t>(left.size() - 1));
  edit.picks = StripPicks{{left[cursor]}, cursor, cursor};
  return edit;
}

StripEdit paste(Slides slides, const StripPicks& picks, std::vector<Slide> clipboard,
                const MintSlideId& mint) {
  return insert(slides, picks.places(slides), std::move(clipboard), StripVerb::Paste, mint);
}

StripEdit duplicate(Slides slides, const StripPicks& picks, const MintSlideId& mint) {
  const Indices places = picks.places(slides);
  std::vector<Slide> copies;
  // The copies still carry their sources' ids here; insert replaces them.
  for (const std::uint32_t place : places) copies.push_back(slides[place]);
  return insert(slides, places, std::move(copies), StripVerb::Duplicate, mint);
}

// `styles` is indexed by slide place, so it must reach the highest one given. A fully transparent
// colour writes nothing.
StripEdit fill(std::span<const ResolvedStyle> styles, const Indices& places, const Rgba& color) {
  StripEdit edit{.label = "Edit style"};
  if (color.a <= 0) return edit;
  for (const std::uint32_t place : places) {
    const ResolvedStyle& style = styles[place];
    if (style.background_blocked == StyleBlock::FullBleedMedia) continue;
    // A slide that shows this colour without an override of its own is still written, which makes
    // the colour its own.
    if (style.background_overridden && same_fill(solid_of(style), color)) continue;
    edit.ops.emplace_back(set_on_slide(place, "style.background", color));
  }
  return edit;
}

StripEdit set_transition(Slides slides, const Indices& places, const std::optional<Transition>& transition) {
  StripEdit edit{.label = transition ? "Edit block" : "Remove block"};
  for (const std::uint32_t place : places) {
    // Slides that already have this transition are skipped. An empty `transition` clears it from
    // those that have one.
    if (slides[place].transition != transition)
      edit.ops.emplace_back(set_on_slide(place, "transition", transition));
  }
  return edit;
}

Shared<Rgba> picked_fill(std::span<const ResolvedStyle> styles, const Indices& places) {
  return shared_among<Rgba>(places, [&](std::uint32_t place) { return solid_of(styles[place]); }, same_fill);
}

// Slides that all lack a transition agree, so the result is an empty value and not mixed.
Shared<Transition> picked_transition(Slides slides, const Indices& places) {
  return shared_among<Transition>(
      places, [&](std::uint32_t place) { return slides[place].transition; }, std::equal_to());
}

}  // namespace qlm_store::edit::strip
