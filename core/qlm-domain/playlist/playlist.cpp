#include "core/qlm-domain/playlist/playlist.h"

#include <fmt/format.h>

#include <utility>

namespace qlm_domain {

bool fold_headers(std::vector<PlaylistItem>& items) {
  bool folded_inside = false;
  bool under_header = false;
  std::vector<PlaylistItem> folded;
  for (PlaylistItem& item : items) {
    if (auto* group = item.as<GroupItem>()) folded_inside |= fold_headers(group->items);
    if (auto* header = item.as<HeaderItem>()) {
      folded.push_back({GroupItem{.name = std::move(header->text), .color = header->color}});
      under_header = true;
    } else {
      (under_header ? folded.back().as<GroupItem>()->items : folded).push_back(std::move(item));
    }
  }
  items = std::move(folded);
  return under_header || folded_inside;
}

std::optional<std::string> first_header(std::span<const PlaylistItem> items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].as<HeaderItem>()) return fmt::format("items[{}]", i);
    if (const auto* group = items[i].as<GroupItem>()) {
      if (const auto inside = first_header(group->items))
        return fmt::format("items[{}].group.{}", i, *inside);
    }
  }
  return std::nullopt;
}

void push_flattened(std::span<const PlaylistItem> items, std::vector<std::string>& group_path,
                    std::vector<FlatItem>& flat) {
  for (const PlaylistItem& item : items) {
    if (const auto* group = item.as<GroupItem>()) {
      group_path.push_back(group->name);
      push_flattened(group->items, group_path, flat);
      group_path.pop_back();
    } else {
      flat.push_back({&item, group_path});
    }
  }
}

std::vector<FlatItem> Playlist::flatten_with_paths() const {
  std::vector<std::string> group_path;
  std::vector<FlatItem> flat;
  push_flattened(items, group_path, flat);
  return flat;
}

std::vector<const PlaylistItem*> Playlist::flatten() const {
  std::vector<const PlaylistItem*> flat;
  for (const FlatItem& entry : flatten_with_paths()) flat.push_back(entry.item);
  return flat;
}

}  // namespace qlm_domain
