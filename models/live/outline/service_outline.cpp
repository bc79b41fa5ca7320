/*
 * Keeps the visible rows of the open playlist up to date and answers which of them are on air or
 * next. The rows are rebuilt whole after a resolution, a written edit, a change on air or a change
 * of folding. The marks all go through onAirRow(), so they vanish when the cue on air belongs to
 * another playlist.
 */
#include "models/live/outline/service_outline.h"

namespace qlm {
namespace {

LivePosition positionOf(const ServiceListSlideNode& slide) { return {slide.itemIndex, slide.slideIndex}; }

}  // namespace

ServiceOutline::ServiceOutline(const LiveState& state, const OpenPlaylist& playlist, const Scheduler& clock)
    : state_(state), playlist_(playlist), clock_(clock) {
  const auto rebuildRows = [this] { rebuild(); };
  playlist.resolved.connect(this, rebuildRows);
  playlist.written.connect(this, rebuildRows);
  state.onAir.onChange(this, rebuildRows);
  collapsedSections.onChange(this, rebuildRows);
}

void ServiceOutline::rebuild() {
  // Passing the item on air keeps it in the list even when its section is folded away.
  serviceRows = outlineRows(playlist_.items(), playlist_.skeleton(), collapsedSections(),
                            onAirRow().transform([](LivePosition row) { return row.itemIndex; }));
}

bool ServiceOutline::isCollapsed(const ServiceListSectionNode& section) const {
  return collapsedSections->contains(section.groupPath);
}

void ServiceOutline::toggleSection(const ServiceListSectionNode& section) {
  collapsedSections.update([&](std::set<QStringList>& collapsed) {
    // Erasing nothing means that the section was unfolded. Groups with the same path fold
    // together, as the path is all that is stored.
    if (collapsed.erase(section.groupPath) == 0) collapsed.insert(section.groupPath);
  });
}

std::optional<LivePosition> ServiceOutline::onAirRow() const {
  const auto& onAir = state_.onAir();
  if (!onAir || !onAir->has_item_index()) return std::nullopt;
  // With nothing open the playlist id is 0, which must not be taken for a match.
  if (!playlist_.isOpen() || onAir->playlist() != playlist_.playlistId()) return std::nullopt;
  return LivePosition{static_cast<int>(onAir->item_index()), static_cast<int>(onAir->slide_index())};
}

std::optional<int> ServiceOutline::slidePosition(const ServiceListItemNode& item) const {
  const auto row = onAirRow();
  if (!row || row->itemIndex != item.itemIndex) return std::nullopt;
  return row->slideIndex;
}

bool ServiceOutline::isCurrent(const ServiceListItemNode& item) const {
  return slidePosition(item).has_value();
}

bool ServiceOutline::isCurrent(const ServiceListSlideNode& slide) const {
  // With nothing on air from this playlist the left side is empty and equals no position.
  return onAirRow() == positionOf(slide);
}

bool ServiceOutline::isNext(const ServiceListItemNode& item) const {
  // An index alone could also match a row of a playlist that is not on air, hence the first test.
  return onAirRow() && state_.nextItemIndex() == item.itemIndex;
}

bool ServiceOutline::isNext(const ServiceListSlideNode& slide) const {
  return onAirRow() && state_.nextSlidePosition() == positionOf(slide);
}

void ServiceOutline::operatorScrolled() { lastManualScrollNs_ = clock_.nowNs(); }

bool ServiceOutline::shouldScrollCurrentIntoView(bool currentRowIsVisible) const {
  if (playlist_.isBrowsingAway() || !state_.current() || currentRowIsVisible) return false;
  // With no manual scroll so far the list may move at once. After one at 10 s it stays put at 14.9
  // s and may move again from 15 s.
  return !lastManualScrollNs_ ||
         std::chrono::nanoseconds(clock_.nowNs() - *lastManualScrollNs_) >= manualScrollGrace;
}

}  // namespace qlm
