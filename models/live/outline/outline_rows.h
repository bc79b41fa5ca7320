// Flattens a playlist's items and groups into the rows that the service list draws. Pure.
#pragma once

#include <QStringList>
#include <optional>
#include <set>
#include <vector>

#include "models/live/outline/nodes.h"

namespace qlm {

// What a resolution does not carry, taken from the playlist as it is stored.
struct PlaylistSkeleton {
  std::vector<ServiceEmptyGroup> emptySections;
  SectionColors sectionColors;

  bool operator==(const PlaylistSkeleton&) const = default;
};

// A collapsed section keeps its own row and hides all inside it but the item at `keepVisible`.
[[nodiscard]] std::vector<ServiceListRowNode> outlineRows(const ServiceItems& items,
                                                          const PlaylistSkeleton& skeleton,
                                                          const std::set<QStringList>& collapsed,
                                                          std::optional<int> keepVisible);

}  // namespace qlm
