/*
 * Works out how boxes move in a slide's order, without touching the slide. The named indices are
 * sorted, the places open to boxes are found, and one helper for each direction answers the moves
 * with the indices the boxes end at. The helpers count on ascending, unique indices that lie
 * between the floor and the top. The moves only hold when made in order, because each one counts
 * on the shifts of those before it.
 */
#include "core/qlm-store/edit/stage/arrange.h"

#include <algorithm>
#include <numeric>

#include "core/qlm-store/edit/stage/elements.h"

namespace qlm_store::edit {
namespace {

// The lowest and the highest place that a box may take.
struct Places {
  std::uint32_t floor = 0;
  std::uint32_t top = 0;
};

// With the background at 0 and four elements, the floor is 1 and the top 3. There are no places
// when nothing lies above the background or the slide is empty.
std::optional<Places> places_on(const Slide& slide) {
  const auto background = background_index(slide);
  const std::uint32_t floor = background ? *background + 1 : 0;
  if (floor >= slide.elements.size()) return std::nullopt;
  return Places{floor, static_cast<std::uint32_t>(slide.elements.size() - 1)};
}

Indices run_of(std::uint32_t first, std::size_t count) {
  Indices run(count);
  std::iota(run.begin(), run.end(), first);
  return run;
}

// One move serves the whole group: the element above the highest goes under the lowest. For 1 and
// 3 that is 4 to 1, which lifts the boxes to 2 and 4, and whatever lay between them too.
Rearrangement forward(Indices named, Places places) {
  if (named.back() == places.top) return {{}, named};
  const IndexMove neighbour{named.back() + 1, named.front()};
  for (std::uint32_t& index : named) ++index;
  return {{neighbour}, named};
}

Rearrangement backward(Indices named, Places places) {
  // Also keeps the subtraction below from wrapping at 0.
  if (named.front() == places.floor) return {{}, named};
  const IndexMove neighbour{named.front() - 1, named.back()};
  for (std::uint32_t& index : named) --index;
  return {{neighbour}, named};
}

// With a top of 4, boxes 1 and 2 end at 3 and 4. Both moves are 1 to 4, as the first one brings
// the second box down to 1.
Rearrangement to_front(const Indices& named, Places places) {
  const auto count = static_cast<std::uint32_t>(named.size());
  Rearrangement result{.elements = run_of(places.top + 1 - count, count)};
  if (result.elements == named) return result;
  // Each move lowers those still to come by one.
  for (std::uint32_t moved = 0; moved < count; ++moved)
    result.moves.push_back({named[moved] - moved, places.top});
  return result;
}

// Goes from the highest down, since each move to the floor lifts the boxes still to come by one.
// With a floor of 1, boxes 2 and 4 give 4 to 1, then 3 to 1, and end at 1 and 2 in their old
// order.
Rearrangement to_back(const Indices& named, Places places) {
  const auto count = static_cast<std::uint32_t>(named.size());
  Rearrangement result{.elements = run_of(places.floor, count)};
  if (result.elements == named) return result;
  for (std::uint32_t moved = 0; moved < count; ++moved) {
    result.moves.push_back({named[count - 1 - moved] + moved, places.floor});
  }
  return result;
}

}  // namespace

Indices sorted_unique(Indices indices) {
  std::ranges::sort(indices);
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

Arrangeable arrangeable(const Slide& slide, std::uint32_t index) {
  const auto places = places_on(slide);
  if (!places || index < places->floor || index > places->top) return {};
  return {.forward = index != places->top, .backward = index != places->floor};
}

Rearrangement rearranged(const Slide& slide, Indices named, Toward toward) {
  named = sorted_unique(std::move(named));
  const auto places = places_on(slide);
  // The lowest index speaks for all once they are sorted. Naming the background, or anything under
  // it, gives no moves. The top is not tested, so callers must name elements that exist.
  if (!places || named.empty() || named.front() < places->floor) return {{}, named};
  switch (toward) {
    case Toward::Forward: return forward(std::move(named), *places);
    case Toward::Backward: return backward(std::move(named), *places);
    case Toward::Front: return to_front(named, *places);
    case Toward::Back: return to_back(named, *places);
  }
  std::unreachable();
}

}  // namespace qlm_store::edit
