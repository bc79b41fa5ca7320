/*
 * Rewrites a nested playlist by value: an edit works on its own copy of the list and hands that
 * back whole, or answers nothing and leaves the caller's list as it was. Places are looked up with
 * the const queries level and item, and the result is cast back to mutable for the copy. A move is
 * a removal followed by an insertion, with the target first recomputed for the shortened list;
 * stepping plans a target and then moves, while wrapping removes the items and inserts them as one
 * group. The song and media edits check the id found at the position before they touch it.
 */
#include "models/live/editing/service_list_editing.h"

#include <algorithm>
#include <ranges>

#include "core/qlm-proto/canonical.h"
#include "platform/strings.h"

namespace qlm::ServiceListEditing {
namespace {

using MediaItemRef = pb::PlaylistItem::MediaItemRef;

// Both point into the list that they were handed, which is the caller's own copy.
PlaylistItems* mutableLevel(const IndexPath& path, PlaylistItems& items) {
  // The list comes in as a non-const reference, so taking off the const that the query added is
  // well defined.
  return const_cast<PlaylistItems*>(level(path, items));
}

pb::PlaylistItem* mutableItem(const ServiceItemPosition& position, PlaylistItems& items) {
  return const_cast<pb::PlaylistItem*>(item(position, items));
}

// The path of the item itself, for use when it is a group: parent path [2] and index 1 give [2,
// 1].
IndexPath pathOf(ServiceItemPosition position) {
  position.parentPath.push_back(position.itemIndex);
  return position.parentPath;
}

// Where `target` is once `removed` has been taken out; nothing if it lay inside that.
std::optional<ServiceItemPosition> afterRemoval(ServiceItemPosition target,
                                                const ServiceItemPosition& removed) {
  // Only an index at the removed item's own level can shift, so everything turns on the entry at
  // this depth.
  const std::size_t depth = removed.parentPath.size();
  // A target that is less deep, or in another branch, fails this test and stays as it is. Passing
  // it also guarantees that parentPath[depth] exists below when the target is not a sibling.
  if (!std::ranges::equal(target.parentPath | std::views::take(depth), removed.parentPath)) return target;
  const bool isSibling = target.parentPath.size() == depth;
  // With top-level item 1 removed, target {[], 3} becomes {[], 2} and {[3], 0} becomes {[2], 0},
  // while {[1], 0} lay inside it and gives nothing. A sibling target at index 1 stays 1, which is
  // the place the item came from.
  int& index = isSibling ? target.itemIndex : target.parentPath[depth];
  if (!isSibling && index == removed.itemIndex) return std::nullopt;
  if (index > removed.itemIndex) --index;
  return target;
}

struct Step {
  ServiceItemPosition from;
  ServiceItemPosition to;
};

// Plans one step of a row; the target counts in the list as it is before the move, as moving
// expects.
std::optional<Step> planStep(const PlaylistItems& items, int row, ServiceListStep step) {
  const auto from = positionOfRow(row, items);
  if (!from) return std::nullopt;
  const bool down = step == ServiceListStep::down;
  // Going down, the row must land before whatever follows the passed item, hence one more; going
  // up, it takes the passed item's own index. From index 2 down, the target is 4, which the
  // removal turns into 3.
  const auto beyond = [down](ServiceItemPosition passed) {
    if (down) ++passed.itemIndex;
    return passed;
  };

  // The index may be -1 or one past the end here; item then answers null, which means that the row
  // is at the edge of its level.
  const ServiceItemPosition beside{from->parentPath, from->itemIndex + (down ? 1 : -1)};
  if (const pb::PlaylistItem* neighbour = item(beside, items)) {
    if (!neighbour->has_group()) return Step{*from, beyond(beside)};
    // A group is entered from the near side: at its start going down, at its end going up.
    return Step{*from, {pathOf(beside), down ? 0 : neighbour->group().items_size()}};
  }
  if (from->parentPath.empty()) return std::nullopt;
  // At the edge of a group the row leaves it and lands next to the group, one level up.
  return Step{*from, beyond(ServiceItemPosition::ofGroup(from->parentPath))};
}

}  // namespace

Edited inserting(pb::PlaylistItem added, const ServiceItemPosition& position, PlaylistItems items) {
  PlaylistItems* siblings = mutableLevel(position.parentPath, items);
  if (!siblings) return std::nullopt;
  // An index out of range is no failure: a negative one goes to the front, one too large to the
  // end.
  const int index = std::clamp(position.itemIndex, 0, siblings->size());
  siblings->Add(std::move(added));
  // Add can only append, so the last pointer is rotated into place: a, b, c, x with index 1
  // becomes a, x, b, c. Only pointers move; no item is copied.
  std::rotate(siblings->pointer_begin() + index, siblings->pointer_end() - 1, siblings->pointer_end());
  return items;
}

Edited removing(const std::vector<ServiceItemPosition>& positions, PlaylistItems items) {
  // Deeper and later items go first, so that no removal shifts a position that is still to come.
  const std::set<ServiceItemPosition, std::greater<>> lastFirst(positions.begin(), positions.end());
  // Being a set, it also drops duplicates, which would otherwise delete the next sibling as well.
  for (const ServiceItemPosition& position : lastFirst) {
    if (!item(position, items)) return std::nullopt;
    mutableLevel(position.parentPath, items)->DeleteSubrange(position.itemIndex, 1);
  }
  return items;
}

Edited moving(const ServiceItemPosition& from, const ServiceItemPosition& to, const PlaylistItems& items) {
  const pb::PlaylistItem* moved = item(from, items);
  const auto target = afterRemoval(to, from);
  if (!moved || !target) return std::nullopt;
  // The removal works on a copy of the list, so `moved` still points to a whole item when it is
  // inserted.
  return removing({from}, items).and_then([&](PlaylistItems rest) {
    return inserting(*moved, *target, std::move(rest));
  });
}

Edited stepping(const PlaylistItems& items, int row, ServiceListStep step) {
  return planStep(items, row, step).and_then([&](const Step& plan) {
    return moving(plan.from, plan.to, items);
  });
}

// The new row number is read from the moved list, as it cannot be had from the indices alone.
// Stepping a row into the group just below it, for example, changes its position but leaves its
// number the same.
std::optional<int> steppedRow(const PlaylistItems& items, int row, ServiceListStep step) {
  const auto plan = planStep(items, row, step);
  if (!plan) return std::nullopt;
  const auto stepped = moving(plan->from, plan->to, items);
  const auto landing = afterRemoval(plan->to, plan->from);
  return stepped && landing ? flatRow(*landing, *stepped) : std::nullopt;
}

Edited wrapping(const std::vector<ServiceItemPosition>& positions, const QString& name,
                const PlaylistItems& items) {
  if (positions.empty()) return std::nullopt;
  pb::PlaylistItem section = group(name);
  for (const ServiceItemPosition& position : positions) {
    const pb::PlaylistItem* wrapped = item(position, items);
    if (!wrapped) return std::nullopt;
    *section.mutable_group()->add_items() = *wrapped;
  }
  return removing(positions, items).and_then([&](PlaylistItems rest) {
    // The front position is used without adjusting it for the removals, so the positions must come
    // in row order. Wrapping indices 1 and 3 of a, b, c, d leaves a, c and puts the group of b and
    // d at 1.
    return inserting(std::move(section), positions.front(), std::move(rest));
  });
}

Edited renamingGroup(const IndexPath& path, const QString& name, PlaylistItems items) {
  // An empty path means the top level, which has no name. Otherwise level proves that the path
  // ends at a group, so mutable_group below finds one and does not create it.
  if (path.empty() || !level(path, items)) return std::nullopt;
  mutableItem(ServiceItemPosition::ofGroup(path), items)->mutable_group()->set_name(utf8(name));
  return items;
}

Edited filling(const ServiceItemPosition& position, pb::PlaylistItem filler, PlaylistItems items) {
  pb::PlaylistItem* target = mutableItem(position, items);
  if (!target || !target->has_placeholder()) return std::nullopt;
  *target = std::move(filler);
  return items;
}

Edited settingSongMaxLines(const ServiceItemPosition& position, std::uint64_t songId, std::uint32_t lines,
                           PlaylistItems items) {
  pb::PlaylistItem* target = mutableItem(position, items);
  // The row may hold another song by the time the edit runs; the id keeps the setting off it.
  if (!target || !target->has_song() || target->song().song() != songId) return std::nullopt;
  if (target->song().max_lines() == lines) return std::nullopt;
  target->mutable_song()->set_max_lines(lines);
  return items;
}

Edited editingMedia(const ServiceItemPosition& position, std::uint64_t mediaId, PlaylistItems items,
                    const MediaEdit& edit) {
  pb::PlaylistItem* target = mutableItem(position, items);
  if (!target || !target->has_media() || target->media().media() != mediaId) return std::nullopt;
  // The callback changes the item in place, so a copy from before is needed to tell whether
  // anything changed.
  const MediaItemRef before = target->media();
  edit(*target->mutable_media());
  if (qlm_proto::same_message(before, target->media())) return std::nullopt;
  return items;
}

Edited settingMediaLayer(const ServiceItemPosition& position, std::uint64_t mediaId, pb::LayerKind layer,
                         PlaylistItems items) {
  if (layer != pb::LAYER_KIND_BACKGROUND && layer != pb::LAYER_KIND_SLIDE) return std::nullopt;
  // Both fields are set before editingMedia compares. Going back to the slide layer later does not
  // restore the end action that was replaced.
  return editingMedia(position, mediaId, std::move(items), [layer](MediaItemRef& settings) {
    settings.set_layer(layer);
    // A background does not move the service on.
    if (layer == pb::LAYER_KIND_BACKGROUND && settings.end() == MediaItemRef::END_ACTION_NEXT) {
      settings.set_end(MediaItemRef::END_ACTION_LOOP);
    }
  });
}

}  // namespace qlm::ServiceListEditing
