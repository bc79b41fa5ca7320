/*
 * Keeps one map of boxes per show under a lock, and hands them out as copies, so no caller holds a
 * reference into shared state.
 */
#include "core/qlm-ffi/dispatch/editing/remembered_boxes.h"

#include "core/qlm-store/edit/stage/elements.h"

namespace qlm_ffi {

using namespace qlm_domain;

RememberedBoxes::OfShow RememberedBoxes::of(ShowId show) const {
  const auto shows = shows_.lock();
  const auto found = shows->find(show);
  return found == shows->end() ? OfShow() : found->second;
}

void RememberedBoxes::replace(ShowId show, OfShow boxes) {
  shows_.lock()->insert_or_assign(show, std::move(boxes));
}

void RememberedBoxes::prune(const Show& show) {
  // The lock lasts for the whole statement, so the search runs under it.
  std::erase_if((*shows_.lock())[show.id], [&](const auto& remembered) {
    const auto slide = std::ranges::find(show.slides, remembered.first, &Slide::id);
    return slide == show.slides.end() || !qlm_store::edit::background_index(*slide);
  });
}

}  // namespace qlm_ffi
