/*
 * Decides what a drag in the service list carries and where a drop on it lands. Judging and taking
 * a drop share one landing calculation, so the hint shown during the drag agrees with the position
 * used on release. The type of the payload picks the edit: the live model moves a row or a
 * section, while a library item goes to the window's hook.
 */
#include "app/service/service_list_drops.h"

#include <algorithm>
#include <ranges>

#include "app/service/service_list_hooks.h"
#include "models/live/live_model.h"
#include "models/service/library_drag_item.h"

namespace qlm {
namespace {

using ui::DropHint;
using Drop = ServiceDropPosition;
using Section = ServiceListSectionNode;

// A type of its own, so that a payload can be told to be a row of this list by its type alone.
struct DraggedRow {
  int row = 0;
};

struct Landing {
  Drop position;
  DropHint hint = DropHint::between;
};

int firstRowOf(const ServiceListRowNode& row) {
  const auto* section = std::get_if<Section>(&row);
  return section ? section->firstRow : std::get<ServiceItem>(row)->itemIndex;
}

Landing landingOn(const Section& section) {
  // A section without an authored path cannot be named as a target, so the drop goes above its
  // first row instead.
  return {section.authoredPath ? Drop::inside(*section.authoredPath) : Drop::above(section.firstRow),
          DropHint::onto};
}

// Landing on a row means after it, in its section; but on a placeholder it fills the placeholder.
Landing landingOn(const ServiceListItemNode& item, double fraction, bool isFromLibrary) {
  const bool canFill = isFromLibrary && item.kind == pb::ITEM_KIND_PLACEHOLDER;
  // The middle of a placeholder fills it and its edges insert around it. For a library item over
  // placeholder 4, a fraction of 0.5 gives on 4, 0.1 gives above 4 and 0.9 gives above 5, because
  // on 4 would fill it.
  if (canFill && fraction > 0.2 && fraction < 0.8) return {Drop::on(item.itemIndex), DropHint::onto};
  if (fraction < 0.5) return {Drop::above(item.itemIndex)};
  return {canFill ? Drop::above(item.itemIndex + 1) : Drop::on(item.itemIndex)};
}

Landing landingOf(const LiveModel& live, const ui::DragPayload& payload, const ui::DropPlace& place) {
  const auto& rows = live.outline.serviceRows();
  if (place.index < 0 || place.index >= std::ssize(rows)) {
    // Outside the rows the gap decides: above the row that follows it, or at the end when none
    // does, as in an empty list.
    return {place.gap < std::ssize(rows) ? Drop::above(firstRowOf(rows[place.gap])) : Drop::end()};
  }
  if (const auto* section = std::get_if<Section>(&rows[place.index])) return landingOn(*section);
  return landingOn(*std::get<ServiceItem>(rows[place.index]), place.fraction, payload.as<LibraryDragItem>());
}

}  // namespace

std::any serviceDragOf(const LiveModel& live, const std::vector<ServiceListRowNode>& rows) {
  if (rows.size() != 1) return {};
  const auto* section = std::get_if<Section>(&rows.front());
  const int first = firstRowOf(rows.front());
  // A section with first row 3 and 4 items covers rows 3 to 6. An empty section covers none, so no
  // lock can hold it.
  const auto held = std::views::iota(first, first + (section ? section->itemCount : 1));
  if (std::ranges::any_of(held, [&](int row) { return live.playlist.isLocked(row); })) return {};
  return section ? std::any(section->ref()) : std::any(DraggedRow{first});
}

DropHint judgeServiceDrop(const LiveModel& live, const ui::DragPayload& payload, const ui::DropPlace& place) {
  const bool isOurs = payload.as<LibraryDragItem>() || payload.as<DraggedRow>() || payload.as<ServiceSectionRef>();
  return isOurs && live.playlist.isOpen() ? landingOf(live, payload, place).hint : DropHint::refuse;
}

void takeServiceDrop(LiveModel& live, const ServiceListHooks& hooks, const ui::DragPayload& payload,
                     const ui::DropPlace& place) {
  const Drop position = landingOf(live, payload, place).position;
  if (const auto* dragged = payload.as<DraggedRow>()) {
    live.editor.moveRow(dragged->row, position);
  } else if (const auto* section = payload.as<ServiceSectionRef>()) {
    live.editor.moveSection(*section, position);
  } else if (const auto* item = payload.as<LibraryDragItem>(); item && hooks.onLibraryItemDropped) {
    hooks.onLibraryItemDropped(*item, position);
  }
}

}  // namespace qlm
