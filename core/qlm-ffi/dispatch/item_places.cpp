/*
 * Walks a playlist's tree of groups recursively and edits it in place. Reordering and taking out
 * both build a fresh list for each level by moving items over, then put it in place of the old
 * one. Paths and indexes refer to positions before the change, which is why a level's list is
 * replaced only after its groups are done. Taking out and putting back are a pair: the removal
 * records places in tree order, and the return depends on that order.
 */
#include "core/qlm-ffi/dispatch/item_places.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>

#include "core/qlm-ffi/errors.h"

namespace qlm_ffi {
namespace {

// For each level that has not been reordered yet, its current indexes in their new order.
using Ordering = std::map<ItemPath, std::vector<std::uint32_t>>;

// Check `has_group` first: the mutable accessor would turn any other item into an empty group.
WireItems& items_in(pb::PlaylistItem& group) { return *group.mutable_group()->mutable_items(); }

// Takes the path by value, so the caller's level is unchanged: [2] and 0 give [2, 0].
ItemPath below(ItemPath level, std::uint32_t index) {
  level.push_back(index);
  return level;
}

std::string level_text(const ItemPath& level) {
  return level.empty() ? "the top level" : fmt::format("group path [{}]", fmt::join(level, ", "));
}

// Groups go first, because their paths count positions as they were before the reorder.
void reorder_level(WireItems& items, const ItemPath& level, Ordering& ordering) {
  for (int index = 0; index < items.size(); ++index) {
    if (items[index].has_group()) reorder_level(items_in(items[index]), below(level, index), ordering);
  }

  // A level that the request left out reads as an empty order. That passes for an empty group and
  // is refused for one with items. Erasing the entry leaves only levels that matched no group,
  // which `reorder` then reports.
  const std::vector<std::uint32_t> order = std::move(ordering[level]);
  ordering.erase(level);
  if (std::cmp_not_equal(order.size(), items.size())) {
    throw CommandError::invalid_arg(
        fmt::format("the ordering names {} of the {} items at {}: ReorderItems is a full ordering, "
                    "including items nested in groups",
                    order.size(), items.size(), level_text(level)));
  }

  WireItems reordered;
  std::vector<bool> taken(order.size());
  for (const std::uint32_t index : order) {
    // With the sizes already equal, no repeat and nothing out of range means a full permutation.
    // It also keeps an item from being moved out twice. The order 2, 0, 1 turns A B C into C A B.
    if (index >= taken.size() || taken[index]) {
      throw CommandError::invalid_arg(fmt::format(
          "the ordering names position {} at {} twice, or past the end", index, level_text(level)));
    }
    taken[index] = true;
    reordered.Add(std::move(items[static_cast<int>(index)]));
  }
  items = std::move(reordered);
}

// Counts depth first, with one counter shared by all levels, and skips the groups themselves. In
// A, group [B, C], D, position 2 is C. Null means the items ran out.
pb::PlaylistItem* item_after(WireItems& items, std::uint32_t& to_skip) {
  for (pb::PlaylistItem& item : items) {
    if (item.has_group()) {
      if (pb::PlaylistItem* found = item_after(items_in(item), to_skip)) return found;
    } else if (to_skip-- == 0) {
      return &item;
    }
  }
  return nullptr;
}

// A matching group leaves whole, with its contents, and is not searched further.
void take_out_of_level(WireItems& items, const ItemPath& level,
                       const std::function<bool(const pb::PlaylistItem&)>& names_target,
                       std::vector<RemovedItem>& removed) {
  WireItems kept;
  for (int index = 0; index < items.size(); ++index) {
    pb::PlaylistItem& item = items[index];
    if (names_target(item)) {
      // The index is still the original one, since the survivors are gathered apart in `kept`.
      removed.push_back({below(level, index), std::move(item)});
      continue;
    }
    if (item.has_group()) take_out_of_level(items_in(item), below(level, index), names_target, removed);
    kept.Add(std::move(item));
  }
  items = std::move(kept);
}

void insert_at(WireItems& items, std::span<const std::uint32_t> path, const pb::PlaylistItem& item) {
  // An index past the end becomes an append. The path is never empty, because `below` always adds
  // an index.
  const int index = static_cast<int>(std::min<std::uint32_t>(path.front(), items.size()));
  // Goes deeper only if a group still stands there; otherwise the item lands at this index on this
  // level.
  if (path.size() > 1 && index < items.size() && items[index].has_group()) {
    return insert_at(items_in(items[index]), path.subspan(1), item);
  }
  *items.Add() = item;
  // The new item was added last, and the rotation brings it to its index by moving pointers, not
  // messages: A C B becomes A B C for index 1.
  std::rotate(items.pointer_begin() + index, items.pointer_end() - 1, items.pointer_end());
}

}  // namespace

void reorder(WireItems& items, const pb::ReorderItemsRequest& request) {
  Ordering ordering;
  for (const auto& position : request.order()) {
    const ItemPath level(position.parent_path().begin(), position.parent_path().end());
    ordering[level].push_back(position.item_index());
  }
  reorder_level(items, {}, ordering);
  // Whatever is left named a path where the walk found no group.
  if (!ordering.empty()) {
    throw CommandError::invalid_arg(fmt::format(
        "the ordering names {}, which is not a group in this playlist", level_text(ordering.begin()->first)));
  }
}

bool place(WireItems& items, std::uint32_t position, const pb::PlaylistItem& replacement) {
  // A copy, because the search counts it down and the refusal below still needs the position.
  std::uint32_t to_skip = position;
  pb::PlaylistItem* item = item_after(items, to_skip);
  if (item == nullptr) return false;
  if (!item->has_placeholder()) {
    throw CommandError::invalid_arg(fmt::format("item {} is not a placeholder", position));
  }
  *item = replacement;
  return true;
}

std::vector<RemovedItem> take_out_naming(WireItems& items,
                                         const std::function<bool(const pb::PlaylistItem&)>& names_target) {
  std::vector<RemovedItem> removed;
  take_out_of_level(items, {}, names_target, removed);
  return removed;
}

void put_back(WireItems& items, const std::vector<RemovedItem>& removed) {
  // Order matters: with B and D taken from A B C D, B goes back at 1 first, so that index 3 is
  // right for D.
  for (const auto& [path, item] : removed) insert_at(items, path, item);
}

std::optional<std::string> first_wire_header(const WireItems& items, const std::string& prefix) {
  for (int index = 0; index < items.size(); ++index) {
    const std::string path = fmt::format("{}items[{}]", prefix, index);
    if (items[index].has_header()) return path;
    // Needs no group check: for any other item the accessor gives an empty default group, which
    // ends the recursion.
    if (auto inner = first_wire_header(items[index].group().items(), path + ".group.")) return inner;
  }
  return std::nullopt;
}

}  // namespace qlm_ffi
